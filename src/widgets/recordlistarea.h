#pragma once
// The list area of the address-book screens, in one of four states: the loading view, the error
// view ("Error: " and the text form), a centred empty text, or the cards inside pull to refresh
// (accent ring on the surface). The error and empty states have no pull to refresh.
#include "widgets/recordcardlist.h"

#include <QWidget>
#include <functional>

class QLabel;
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
    void showError(const QString &errorText);
    // The empty text for an empty list, else the cards.
    void showCards(QList<RecordCardData> cards);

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
