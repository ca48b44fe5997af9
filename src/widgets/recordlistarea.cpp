/*
 * Builds the record list area as a stacked layout of pages: the loading view, the empty label and
 * the card list inside pull to refresh, plus an error view that is made only when an error is
 * shown. Each show method records the state and switches the page, so state() always names the
 * page on top. The record-screen helpers set up the page column, the framed search field and the
 * accent add button, and the header bar paints only its bottom line.
 */
#include "widgets/recordlistarea.h"

#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "widgets/liststateviews.h"
#include "widgets/pulltorefresh.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

RecordListArea::RecordListArea(const QString &emptyText, std::function<QColor()> avatarFill, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recordListArea"));
    // The stack is created on this widget, so it becomes its layout; the pages go in as loading,
    // empty, then pull, and any error page is added after them.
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
    // m_onRefresh is read on every pull, so a setOnRefresh call made after construction still
    // applies; the task returns right after the call, so the gesture ends at once.
    m_pull->setOnRefresh([this]() -> QCoro::Task<> {
        if (m_onRefresh)
            m_onRefresh();
        co_return;
    });
    m_stack->addWidget(m_pull);
    // Starts on the loading page to match the initial m_state of Loading.
    m_stack->setCurrentWidget(m_loading);
}

void RecordListArea::showLoading()
{
    m_state = State::Loading;
    m_stack->setCurrentWidget(m_loading);
}

void RecordListArea::showError(const std::exception_ptr &error)
{
    m_state = State::Error;
    // An earlier error view is taken out of the stack and deleted once control returns to the
    // event loop, so repeated errors leave a single error page.
    if (m_error) {
        m_stack->removeWidget(m_error);
        m_error->deleteLater();
    }
    m_error = new ListErrorView(error, this);
    m_stack->addWidget(m_error);
    m_stack->setCurrentWidget(m_error);
}

void RecordListArea::showCards(int count, RecordCardModel::CardReader read)
{
    // A zero or negative count, or an empty reader, gives Empty; the card list is cleared so it
    // keeps no reader from the previous list.
    if (count <= 0 || !read) {
        m_state = State::Empty;
        m_cards->setCards(QList<RecordCardData>());
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_state = State::Cards;
    m_cards->setCards(count, std::move(read));
    m_stack->setCurrentWidget(m_pull);
}

namespace recordscreen {

QVBoxLayout *pageColumn(QWidget *screen, const QString &objectName)
{
    screen->setObjectName(objectName);
    screen->setAttribute(Qt::WA_StyledBackground);
    screen->setStyleSheet(
        QStringLiteral("#%1 { background-color: %2; }").arg(objectName, AppColors::css(AppColors::background)));
    auto *page = new QVBoxLayout(screen);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    return page;
}

QWidget *searchField(const QString &hint, const QString &objectName, QLineEdit **field)
{
    auto *search = new QLineEdit;
    search->setObjectName(objectName);
    search->setStyleSheet(QStringLiteral("color: #ffffff;"));
    *field = search;
    return new InputFrame(search,
                          inputdecoration::appInputDecoration(hint, new IconView(QStringLiteral("search"), AppColors::white(0.54), 20)));
}

QPushButton *addButton(const QString &text, const QString &objectName, QWidget *parent, bool hoverTone)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setIcon(Icons::icon(QStringLiteral("add"), AppColors::onPrimary, 18));
    button->setIconSize(QSize(18, 18));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    QString style = QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; padding: 9px 16px;"
                                   " font-weight: 600; }")
                        .arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::onPrimary));
    // The hover rule is appended only with hoverTone; lighter(110) gives the accent 10 % lighter.
    if (hoverTone)
        style += QStringLiteral("QPushButton:hover { background-color: %1; }")
                     .arg(AppColors::css(AppColors::primary.lighter(110)));
    button->setStyleSheet(style);
    return button;
}

} // namespace recordscreen

void RecordHeaderBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Only the bottom pixel row (y = height - 1) is painted, so the rest of the bar shows what is
    // behind it.
    p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::border);
}
