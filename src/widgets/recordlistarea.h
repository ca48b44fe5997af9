#pragma once
// The list area of the address-book screens, in one of four states: the loading view, the error
// view ("Error: " and the text form, or the session's end), a centred empty text, or the cards inside pull to refresh
// (accent ring on the surface). The error and empty states have no pull to refresh.
#include "widgets/recordcardlist.h"

#include <QWidget>
#include <exception>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QStackedLayout;
class ListLoadingView;
class ListErrorView;
class PullToRefresh;

class RecordListArea : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Error, Empty, Cards };

    RecordListArea(const QString &emptyText, std::function<QColor()> avatarFill, QWidget *parent = nullptr);

    void showLoading();
    void showError(const std::exception_ptr &error);
    // The empty text for an empty list, else `count` cards, each made by `read` when shown.
    void showCards(int count, RecordCardModel::CardReader read);

    State state() const { return m_state; }
    RecordCardList *cardList() const { return m_cards; }
    PullToRefresh *pull() const { return m_pull; }
    QLabel *emptyLabel() const { return m_empty; }
    ListErrorView *errorView() const { return m_error; }
    ListLoadingView *loadingView() const { return m_loading; }

    // What a completed pull does; the gesture ends as soon as it has run.
    void setOnRefresh(std::function<void()> onRefresh) { m_onRefresh = std::move(onRefresh); }

private:
    State m_state = State::Loading;
    QStackedLayout *m_stack;
    ListLoadingView *m_loading;
    ListErrorView *m_error = nullptr;
    QLabel *m_empty;
    RecordCardList *m_cards;
    PullToRefresh *m_pull;
    std::function<void()> m_onRefresh;
};

// The parts the record screens build their page from: the page on the background colour, the
// header bar with a one-pixel line under it, the search field in its frame and the accent "Add"
// button.

namespace recordscreen {

// Dresses `screen` (named `objectName`) on the page background and gives it a column without
// margins or spacing.
QVBoxLayout *pageColumn(QWidget *screen, const QString &objectName);

// The search field (named `objectName`, white text) in its frame with the hint and the search
// icon (20 pixels, white at 54 %); the frame is what goes into the header.
QWidget *searchField(const QString &hint, const QString &objectName, QLineEdit **field);

// The accent button with the add icon (18 pixels): no default button, a pointing hand; with
// `hoverTone` the accent 10 % lighter under the pointer.
QPushButton *addButton(const QString &text, const QString &objectName, QWidget *parent, bool hoverTone = false);

} // namespace recordscreen

// The header bar of a record screen: a row on the page background with a one-pixel line under it.
class RecordHeaderBar : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override;
};
