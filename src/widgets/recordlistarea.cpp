#include "widgets/recordlistarea.h"

#include "core/theme/appcolors.h"
#include "widgets/liststateviews.h"
#include "widgets/pulltorefresh.h"

#include <QLabel>
#include <QStackedLayout>

RecordListArea::RecordListArea(const QString &emptyText, std::function<QColor()> avatarFill, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recordListArea"));
    m_stack = new QStackedLayout(this);
    m_loading = new ListLoadingView(this);
    m_stack->addWidget(m_loading);
    m_empty = new QLabel(emptyText, this);
    m_empty->setObjectName(QStringLiteral("emptyList"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.54))));
    m_stack->addWidget(m_empty);
    m_cards = new RecordCardList(std::move(avatarFill));
    m_pull = new PullToRefresh(m_cards, this);
    m_pull->setColor(AppColors::primary);
    m_pull->setBackgroundColor(AppColors::surface);
    m_pull->setOnRefresh([this]() -> QCoro::Task<> {
        if (m_onRefresh)
            m_onRefresh();
        co_return;
    });
    m_stack->addWidget(m_pull);
    m_stack->setCurrentWidget(m_loading);
}

void RecordListArea::showLoading()
{
    m_state = State::Loading;
    m_stack->setCurrentWidget(m_loading);
}

void RecordListArea::showError(const QString &errorText)
{
    m_state = State::Error;
    if (m_error) {
        m_stack->removeWidget(m_error);
        m_error->deleteLater();
    }
    m_error = new ListErrorView(errorText, this);
    m_stack->addWidget(m_error);
    m_stack->setCurrentWidget(m_error);
}

void RecordListArea::showCards(QList<RecordCardData> cards)
{
    if (cards.isEmpty()) {
        m_state = State::Empty;
        m_cards->setCards({});
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_state = State::Cards;
    m_cards->setCards(std::move(cards));
    m_stack->setCurrentWidget(m_pull);
}
