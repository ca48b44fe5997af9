/*
 * Builds a frameless popup list whose rows are added one by one, each holding a content widget
 * that ignores the mouse. The popup filters its own rows' events: hover moves the current row and
 * a left release inside a row chooses it. Keys move the current row cyclically and Enter, Return
 * or Space choose it. `choose` closes the popup and calls the chosen callback once; the marked row
 * is drawn with a tint, a side stripe and a check.
 */
#include "widgets/choicepopup.h"

#include "core/theme/appcolors.h"
#include "core/theme/icons.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// One row of the list; painted on the hover colour while it is the current one.
class ChoiceRow : public QWidget {
public:
    explicit ChoiceRow(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }
    void setCurrent(bool current)
    {
        // Unchanged states return early, so the hover events that call this often do not repaint.
        if (m_current == current)
            return;
        m_current = current;
        update();
    }
    void setMarked(bool marked)
    {
        if (m_marked == marked)
            return;
        m_marked = marked;
        auto *line = static_cast<QHBoxLayout *>(layout());
        if (line)
            line->setContentsMargins(14, 0, marked ? 14 + 16 + 8 : 14, 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Rows that are neither current nor marked paint nothing and show the popup's background.
        if (!m_current && !m_marked)
            return;
        QPainter p(this);
        if (m_marked) {
            p.fillRect(rect(), AppColors::withOpacity(AppColors::primary, 0.08));
            p.fillRect(QRect(0, 0, 2, height()), AppColors::primaryLight);
        }
        // The hover fill is drawn over the marked tint and stripe. The check is painted last so it
        // stays visible on a current row.
        if (m_current)
            p.fillRect(rect(), AppColors::surfaceHover);
        if (m_marked)
            Icons::paint(p, QRectF(width() - 14 - 16, (height() - 16) / 2.0, 16, 16), QStringLiteral("check"),
                         AppColors::primaryLight);
    }

private:
    bool m_current = false;
    bool m_marked = false;
};

} // namespace

ChoicePopup::ChoicePopup(QWidget *anchor) : QFrame(anchor, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("choicePopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("ChoicePopup { background-color: %1; border: 1px solid %2; }")
                      .arg(AppColors::css(AppColors::surface), AppColors::css(AppColors::border)));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(1, 4, 1, 4);
    m_column->setSpacing(0);
}

QWidget *ChoicePopup::addEntry(QWidget *content, int height)
{
    auto *row = new ChoiceRow(this);
    // Rows are named by their index at insertion: "choice0", "choice1", and so on.
    row->setObjectName(QStringLiteral("choice%1").arg(m_rows.size()));
    row->setFixedHeight(height);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(14, 0, 14, 0);
    content->setParent(row);
    // The content ignores the mouse, so presses and hovers reach the row and this popup's event
    // filter.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(content, 1, Qt::AlignVCenter);
    row->installEventFilter(this);
    m_column->addWidget(row);
    m_rows.append(row);
    return row;
}

QWidget *ChoicePopup::addText(const QString &text, const QColor &color, int height)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(13);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(color)));
    return addEntry(label, height);
}

void ChoicePopup::popupBelow(QWidget *anchor, int width)
{
    adjustSize();
    const int w = std::max({width, anchor->width(), sizeHint().width()});
    resize(w, sizeHint().height());
    QPoint pos = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (QScreen *screen = anchor->screen()) {
        const QRect avail = screen->availableGeometry();
        // A popup that would pass the screen bottom is placed above the anchor instead, but not
        // above the screen top.
        if (pos.y() + height() > avail.bottom())
            pos.setY(std::max(avail.top(), anchor->mapToGlobal(QPoint(0, 0)).y() - height()));
        // The inner max keeps the upper bound from falling below the lower one when the popup is
        // wider than the screen, which `std::clamp` requires.
        pos.setX(std::clamp(pos.x(), avail.left(), std::max(avail.left(), avail.right() - w)));
    }
    move(pos);
    show();
    setFocus(Qt::PopupFocusReason);
}

void ChoicePopup::choose(int index)
{
    // `m_done` makes a second choice, such as a key press after a release, do nothing. Indexes
    // outside the rows, including -1, are ignored.
    if (m_done || index < 0 || index >= m_rows.size())
        return;
    m_done = true;
    // The callback is copied before `close`, so it runs from a local copy and not from a member of
    // a popup whose deletion `close` has set going under `WA_DeleteOnClose`.
    auto onChosen = m_onChosen;
    close();
    if (onChosen)
        onChosen(index);
}

void ChoicePopup::setMarked(int index)
{
    m_marked = index;
    for (int i = 0; i < m_rows.size(); ++i)
        static_cast<ChoiceRow *>(m_rows[i])->setMarked(i == index);
}

void ChoicePopup::setCurrent(int index)
{
    m_current = index;
    for (int i = 0; i < m_rows.size(); ++i)
        static_cast<ChoiceRow *>(m_rows[i])->setCurrent(i == index);
}

bool ChoicePopup::eventFilter(QObject *watched, QEvent *event)
{
    // Events of widgets that are not rows go to the base filter.
    const int index = m_rows.indexOf(qobject_cast<QWidget *>(watched));
    if (index < 0)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        if (m_current != index)
            setCurrent(index);
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        if (m_current == index)
            setCurrent(-1);
        break;
    case QEvent::MouseButtonPress:
        // Presses are swallowed, so only the release chooses.
        return true;
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        // The release must still be inside the row, so pressing and dragging off a row cancels the
        // choice.
        if (me->button() == Qt::LeftButton && m_rows[index]->rect().contains(me->position().toPoint())) {
            choose(index);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void ChoicePopup::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
        if (!m_rows.isEmpty())
            setCurrent((m_current + 1) % int(m_rows.size()));
        return;
    case Qt::Key_Up:
        if (!m_rows.isEmpty())
            setCurrent(m_current <= 0 ? int(m_rows.size()) - 1 : m_current - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no current row `m_current` is -1, and `choose` ignores it.
        choose(m_current);
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}
