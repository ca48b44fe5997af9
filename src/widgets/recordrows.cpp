#include "widgets/recordrows.h"

#include "core/controls/apptextfield.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>

using namespace Qt::StringLiterals;

bool RecordRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    const QRect row = recordrows::rowRect(option);
    const QPoint pos = me->position().toPoint();
    if (actionSquare(row).contains(pos)) {
        Q_EMIT actionPressed(index.row());
        return true;
    }
    if (deleteSquare(row).contains(pos)) {
        Q_EMIT deletePressed(index.row());
        return true;
    }
    return false;
}

bool RecordRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    const QRect row = recordrows::rowRect(option);
    const std::optional<QString> tip =
        event->type() == QEvent::ToolTip ? toolTipAt(index.row(), row, event->pos()) : std::nullopt;
    if (!tip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (tip->isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), *tip, view->viewport(), row);
    return true;
}

namespace recordrows {

QRect rowRect(const QStyleOptionViewItem &option)
{
    QRect r = option.rect.adjusted(0, 0, 0, -8);
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        r.setRight(std::min(r.right(), view->viewport()->width() - 2));
    return r;
}

QListView *listView(QAbstractItemModel *model, const QString &objectName)
{
    auto *view = new QListView;
    view->setObjectName(objectName);
    view->setFrameShape(QFrame::NoFrame);
    view->setMouseTracking(true);
    view->viewport()->setAttribute(Qt::WA_Hover);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setStyleSheet(u"QListView { background: transparent; padding: 12px 16px 4px 16px; }"_s);
    // The rows come last: the settings above lay the view out at once, and with rows already in
    // it every row would be measured by the default delegate, its whole text laid out, before
    // the caller's delegate is set. The model's rows are laid out once the event loop runs.
    view->setModel(model);
    return view;
}

SearchBar searchBar(const QString &hint)
{
    auto *bar = new RecordBar(&AppColors::background);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    AppTextFieldOptions o;
    o.hint = hint;
    auto *search = new AppTextField(o);
    search->setObjectName(u"searchField"_s);
    row->addWidget(search, 1);
    return {bar, row, search};
}

QPushButton *addButton(const QString &text, const QString &objectName)
{
    auto *b = new QPushButton(text);
    b->setObjectName(objectName);
    b->setIcon(Icons::icon(u"add"_s, AppColors::onPrimary, 18));
    b->setIconSize(QSize(18, 18));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QToolButton *barButton(const QString &icon, const QString &tip, const QString &objectName)
{
    auto *b = new QToolButton;
    b->setObjectName(objectName);
    b->setIcon(Icons::icon(icon, AppColors::white(0.8), 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

void startDelete(QWidget *anchor, const QString &title, const QString &text, recordaction::Request request,
                 std::function<void()> then)
{
    QPointer<QWidget> self(anchor);
    async::spawn([self, title, text, request = std::move(request), then = std::move(then)]() -> QCoro::Task<> {
        if (!self)
            co_return;
        ConfirmDialog::Options o;
        o.title = title;
        o.text = text;
        o.cancelLabel = u"Cancel"_s;
        o.confirmLabel = u"Delete"_s;
        o.destructive = true;
        QWidget *shownOver = self.data();
        QCoro::Task<bool> deleting = recordaction::confirmThenRun(shownOver, o, request, recordaction::FailureBar::Red);
        const bool deleted = co_await std::move(deleting);
        if (!self || !deleted)
            co_return;
        then();
    });
}

void startForm(QWidget *anchor, std::function<QCoro::Task<bool>(QWidget *anchor)> open, std::function<void()> then)
{
    QPointer<QWidget> self(anchor);
    async::spawn([self, open = std::move(open), then = std::move(then)]() -> QCoro::Task<> {
        if (!self)
            co_return;
        QWidget *shownOver = self.data();
        QCoro::Task<bool> running = open(shownOver);
        const bool saved = co_await std::move(running);
        if (self && saved)
            then();
    });
}

} // namespace recordrows

RecordBar::RecordBar(const QColor *fill, QWidget *parent) : QWidget(parent), m_fill(fill) {}

void RecordBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), *m_fill);
    p.fillRect(QRectF(0, height() - 1, width(), 1), AppColors::border);
}
