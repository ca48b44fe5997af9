#pragma once
// The staff screen of the media library: a search field and a category filter over a grid of the
// agency's media assets, whose addresses are copied from their cards and whose images open in the
// image viewer. Each pair of search text and category is its own cached answer.
#include "models/medialibraryitem.h"
#include "platform/state.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class ElidingComboBox;
class MediaGrid;
class PullToRefresh;
class QLabel;
class QLineEdit;
class QStackedLayout;
class QToolButton;

// The category filter: "All categories" and one entry per category. A chosen category that is not
// among them shows the hint "All categories" and stays in force. Hidden without categories.
class MediaCategoryFilter : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<QString>)>;

    explicit MediaCategoryFilter(QWidget *parent = nullptr);

    void setState(const std::optional<QString> &chosen, const QStringList &categories);
    void setOnChanged(OnChanged onChanged) { m_onChanged = std::move(onChanged); }
    const QStringList &categories() const { return m_categories; }
    ElidingComboBox *combo() const { return m_combo; }
    // The text the face shows, and whether it is the hint.
    QString faceText() const;
    bool showsHint() const;
    // Chooses entry `index` as the user does (0 is "All categories").
    void choose(int index);

private:
    ElidingComboBox *m_combo;
    QStringList m_categories;
    OnChanged m_onChanged;
};

class MediaLibraryScreen : public QWidget {
    Q_OBJECT
public:
    explicit MediaLibraryScreen(QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    MediaCategoryFilter *categoryFilter() const { return m_filter; }
    QToolButton *refreshButton() const { return m_refresh; }
    MediaGrid *grid() const { return m_grid; }
    PullToRefresh *pullToRefresh() const { return m_pull; }
    QLabel *emptyLabel() const { return m_empty; }
    // "loading", "error", "empty" or "data".
    QString stateName() const { return m_stateName; }
    // The error view's text while the error shows.
    QString errorMessage() const;

    QString query() const { return m_query; }
    std::optional<QString> category() const { return m_category; }
    void setQuery(const QString &query);
    void setCategory(std::optional<QString> category);
    // Reloads the answer of the current key.
    void refresh();
    // Copies an address and says so.
    void copyUrl(const QString &url);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void select();
    void render(const state::AsyncValue<MediaResult> &value);

    state::Container &m_container;
    QString m_query;
    std::optional<QString> m_category;
    state::Subscription m_sub;
    QString m_stateName = QStringLiteral("loading");
    QLineEdit *m_search;
    MediaCategoryFilter *m_filter;
    QToolButton *m_refresh;
    QStackedLayout *m_stack;
    QWidget *m_loading;
    QPointer<QWidget> m_error;
    QLabel *m_empty;
    MediaGrid *m_grid;
    PullToRefresh *m_pull;
};
