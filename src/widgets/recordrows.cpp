/*
 * Turns a left press and release on a row's action or delete square into actionPressed or
 * deletePressed, with tooltips and square geometry supplied by subclasses. When its parent is an
 * item view, it also wires a RowKeys object that offers the same two actions from the keyboard.
 * Free helpers build the list view, the search bar, the add and bar buttons, and the delete and
 * form starters. Those starters are coroutines that check the anchor both before and after
 * awaiting, so a callback never runs for a widget that has been destroyed. RecordBar fills with a
 * colour token and draws a border line under it.
 */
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

RecordRowDelegate::RecordRowDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    // Keyboard wiring happens only when the parent is an item view; with any other parent m_view
    // stays null, and rowText returns an empty string.
    auto *view = qobject_cast<QAbstractItemView *>(parent);
    if (!view)
        return;
    m_view = view;
    // The row's own rectangle in the viewport, as the paint gets it.
    auto rectOf = [view](int row) {
        const QModelIndex index = view->model() ? view->model()->index(row, 0) : QModelIndex();
        if (!index.isValid())
            return QRect();
        // Matches recordrows::rowRect: the 8-pixel gap under the row is removed and the right edge
        // stays 2 pixels inside the viewport. For example, a viewport 300 wide and an item whose
        // right edge is 310 give a right edge of 298.
        QRect r = view->visualRect(index).adjusted(0, 0, 0, -8);
        r.setRight(std::min(r.right(), view->viewport()->width() - 2));
        return r;
    };
    RowKeys::Rows rows;
    rows.count = [view] { return view->model() ? view->model()->rowCount() : 0; };
    rows.id = [this](int row) { return rowId(row); };
    rows.rect = rectOf;
    // Because visualRect includes the gap but rectOf does not, a point in the gap or past the
    // clipped edge gives -1.
    rows.rowAt = [view, rectOf](const QPoint &pos) {
        const QModelIndex index = view->indexAt(pos);
        return index.isValid() && rectOf(index.row()).contains(pos) ? index.row() : -1;
    };
    rows.reveal = [view](int row) {
        if (view->model())
            view->scrollTo(view->model()->index(row, 0));
    };
    rows.actions = [this](int row) {
        // Action 0 is the row's own action and has no key here; action 1 is Delete on
        // Qt::Key_Delete. run sends 0 to actionPressed and any other index to deletePressed.
        return QList<RowKeys::Action>{{actionName(row), 0}, {QStringLiteral("Delete"), Qt::Key_Delete}};
    };
    rows.run = [this](int row, int action) {
        if (action == 0)
            Q_EMIT actionPressed(row);
        else
            Q_EMIT deletePressed(row);
    };
    rows.text = [this](int row) { return rowText(row); };
    new RowKeys(view, view, std::move(rows));
}

QString RecordRowDelegate::rowText(int row) const
{
    const QAbstractItemModel *model = m_view ? m_view->model() : nullptr;
    return model ? model->index(row, 0).data(Qt::DisplayRole).toString() : QString();
}

bool RecordRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    // Only presses and releases are handled; any other event returns false and gets default
    // handling.
    if (!press && event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    const QRect row = recordrows::rowRect(option);
    const QPoint pos = me->position().toPoint();
    // 1 means the action square, 2 the delete square and 0 neither; the action square is tested
    // first, so it wins where the two overlap.
    const int square = actionSquare(row).contains(pos) ? 1 : (deleteSquare(row).contains(pos) ? 2 : 0);
    if (press) {
        // Every press clears the earlier tap, and a press outside both squares records none. The
        // press itself returns false so the view still sees it.
        m_tap.clear();
        if (square)
            m_tap.press(index.row(), square, pos);
        return false;
    }
    // Only a release that RowTap accepts as ending the recorded press emits a signal, and
    // returning true consumes that release.
    if (!m_tap.release(index.row(), square, pos))
        return false;
    if (square == 1)
        Q_EMIT actionPressed(index.row());
    else
        Q_EMIT deletePressed(index.row());
    return true;
}

bool RecordRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    const QRect row = recordrows::rowRect(option);
    // Help events other than ToolTip, and rows that hold no record, give nullopt and fall back to
    // the base class.
    const std::optional<QString> tip =
        event->type() == QEvent::ToolTip ? toolTipAt(index.row(), row, event->pos()) : std::nullopt;
    if (!tip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // An empty tip hides any tooltip already showing and still consumes the event.
    if (tip->isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // Passing the row rectangle lets the tooltip close once the pointer leaves the row.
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
    auto *view = new RecordRowsView;
    view->setObjectName(objectName);
    view->setFrameShape(QFrame::NoFrame);
    // Mouse tracking and WA_Hover let hover looks and tooltips update while no button is pressed.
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
    // The bar keeps a pointer to the colour token and reads it at paint time, so the token must
    // outlive the bar.
    auto *bar = new RecordBar(&AppColors::background);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    AppTextFieldOptions o;
    o.hint = hint;
    auto *search = new AppTextField(o);
    search->setObjectName(u"searchField"_s);
    // Stretch 1 lets the search field take whatever width the controls added later leave.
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
    b->setAccessibleName(tip);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

void startDelete(QWidget *anchor, const QString &title, const QString &text, recordaction::Request request,
                 std::function<void()> then)
{
    // The QPointer becomes null if the anchor is destroyed during the dialog or the request; it is
    // checked before the dialog and again after the await.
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
        // then runs only after a confirmed deletion that succeeded, and only while the anchor
        // still exists.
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
        // open receives the anchor as it is when the form starts; a save reported after the anchor
        // is gone runs nothing.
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
    // m_fill is dereferenced on every paint, so it must not be null, and a changed token shows at
    // the next repaint.
    p.fillRect(rect(), *m_fill);
    // The one-pixel border is drawn over the fill along the bottom row.
    p.fillRect(QRectF(0, height() - 1, width(), 1), AppColors::border);
}
