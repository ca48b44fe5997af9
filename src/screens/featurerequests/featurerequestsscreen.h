#pragma once
// The staff screen of the feature requests: the first page of them, searched by text and filtered
// by status, one card each; a request's status is changed from its card. Each pair of search text
// and status is its own cached list; a change reloads only the list of the current pair.
#include "models/featurerequest.h"
#include "platform/state.h"
#include "screens/featurerequests/featurecards.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class ChoicePopup;
class PullToRefresh;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class FeatureRequestsScreen : public QWidget {
    Q_OBJECT
public:
    explicit FeatureRequestsScreen(QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QString query() const { return m_query; }
    std::optional<QString> status() const { return m_status; }
    // "loading", "error", "empty" or "data".
    QString stateName() const { return m_stateName; }
    QWidget *body() const { return m_body; }
    PullToRefresh *pullToRefresh() const;
    QPushButton *statusFilter() const { return m_filter; }
    // The cards while data is shown, else null.
    FeatureCardList *cards() const { return m_cards; }
    // What the card of a request id shows, or nothing when it is not listed.
    std::optional<FeatureCardList::Parts> card(qint64 id) const;
    // Puts a request's title on the clipboard, as its copy button does.
    void copyTitle(qint64 id);

    void setStatusFilter(std::optional<QString> status);
    // Opens the status filter's menu, or a card's status menu; returns the menu.
    ChoicePopup *openFilterMenu();
    ChoicePopup *openStatusMenu(qint64 id);
    // Moves a request to `newStatus` (nothing when it already has that status).
    void updateStatus(const FeatureRequest &request, const QString &newStatus);
    void refresh();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void select();
    void render();
    void updateFilterFace();

    QString m_query;
    std::optional<QString> m_status;
    state::Subscription m_subscription;
    state::AsyncValue<FeatureRequestList> m_value;
    QString m_stateName;
    QLineEdit *m_search;
    QPushButton *m_filter;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_body;
    QPointer<FeatureCardList> m_cards;
};
