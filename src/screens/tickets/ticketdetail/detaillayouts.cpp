/*
 * Builds the ticket detail's frame: a fixed-height header bar and two TicketLayout variants that
 * place the info part, the conversation and a comment input supplied by the caller. The screen
 * passes each reloaded ticket and its Actions to setTicket, which forwards them to the info part
 * and the conversation, keeping the same widgets. On each resize, DesktopLayout switches between
 * side-by-side and stacked by moving the info panel between its row and the conversation. The
 * header's overflow button and menu are built again only when the rename or delete offers change.
 */
#include "screens/tickets/ticketdetail/detaillayouts.h"

#include "core/theme/appcolors.h"
#include "screens/tickets/ticketdetail/conversation.h"
#include "screens/tickets/ticketdetail/detailwidgets.h"
#include "screens/tickets/ticketdetail/infopanel.h"
#include "widgets/taborder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace ticketdetail {

namespace {

constexpr int detailHeaderHeight = 54;

// A 1-pixel line; only its thickness is fixed, so it stretches along the other axis.
QFrame *dividerLine(Qt::Orientation o, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(o == Qt::Vertical ? QFrame::VLine : QFrame::HLine);
    if (o == Qt::Vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

} // namespace

// ---- DetailHeader ----

DetailHeader::DetailHeader(std::function<void()> onBack, std::function<void()> onRefresh,
                           std::function<void()> onRename, std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent), m_onRename(std::move(onRename)), m_onDelete(std::move(onDelete))
{
    setObjectName(QStringLiteral("detailHeader"));
    setFixedHeight(detailHeaderHeight);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(10, 0, 12, 1);
    m_row->setSpacing(8);
    // Back and Refresh call straight through, while rename and delete are kept for the menu that
    // setOffers builds later.
    auto *backBtn = new IconBtn(QStringLiteral("arrow_back"), QStringLiteral("Back"), std::move(onBack), this);
    backBtn->setObjectName(QStringLiteral("backButton"));
    m_row->addWidget(backBtn);
    m_title = new ElidedLabel(QString(), this);
    m_title->setObjectName(QStringLiteral("detailTitle"));
    QFont f;
    f.setPixelSize(16);
    f.setWeight(QFont::DemiBold);
    m_title->setFont(f);
    // The Ignored horizontal policy lets the title shrink to any width, leaving room for the
    // buttons.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_row->addWidget(m_title, 1);
    auto *refresh = new IconBtn(QStringLiteral("refresh"), QStringLiteral("Refresh"), std::move(onRefresh), this);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    m_row->addWidget(refresh);
}

void DetailHeader::setTitle(const QString &title) { m_title->setText(title); }

QString DetailHeader::title() const { return m_title->text(); }

void DetailHeader::setOffers(bool rename, bool remove)
{
    // Nothing happens when the same offers are set again, or when there is no menu and none is
    // wanted.
    if (m_more && rename == m_rename && remove == m_delete)
        return;
    if (!m_more && !rename && !remove)
        return;
    m_rename = rename;
    m_delete = remove;
    if (m_more) {
        m_row->removeWidget(m_more);
        m_more->hide();
        // Taken out of the row and hidden at once, then deleted later; a new button is built below
        // if anything is offered.
        m_more->deleteLater();
        m_more = nullptr;
    }
    if (!rename && !remove)
        return;
    m_more = new IconBtn(QStringLiteral("more_vert"), QStringLiteral("More"), {}, this);
    m_more->setObjectName(QStringLiteral("moreButton"));
    QList<MenuEntry> entries;
    if (rename)
        entries.append({QStringLiteral("rename"), QStringLiteral("Rename title"), {}});
    if (remove)
        entries.append({QStringLiteral("delete"), QStringLiteral("Delete ticket"), redAccent()});
    // Copies of the callbacks are captured instead of this, so the menu handler never reads the
    // header's members.
    auto onRename = m_onRename;
    auto onDelete = m_onDelete;
    // Each entry's value string picks its callback; a missing callback makes the choice do
    // nothing.
    QMenu *menu = makeMenu(m_more, QStringLiteral("moreMenu"), entries, [onRename, onDelete](const QString &v) {
        if (v == QLatin1String("rename") && onRename)
            onRename();
        else if (v == QLatin1String("delete") && onDelete)
            onDelete();
    });
    m_more->setMenu(menu);
    m_row->addWidget(m_more);
    // Made after the rest of the page, it still comes right after Refresh in the Tab order.
    taborder::refresh(this);
}

void DetailHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::surfaceAlt);
    // A 1-pixel border line along the bottom edge.
    p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::border);
}

// ---- DesktopLayout ----

DesktopLayout::DesktopLayout(const Ticket &t, const Actions &a, CommentInput *input, QWidget *parent)
    : TicketLayout(parent)
{
    setObjectName(QStringLiteral("desktopLayout"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_info = new InfoPanel(t, a, this);
    // Starts side by side at the fixed width; resizeEvent settles the arrangement from the real
    // width.
    m_info->setFixedWidth(infoPanelWidth);
    m_row->addWidget(m_info);
    m_divider = dividerLine(Qt::Vertical, this);
    m_row->addWidget(m_divider);
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("conversationColumn"));
    // The column takes what the page leaves it; its content never widens it.
    right->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *col = new QVBoxLayout(right);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_conversation = new ConversationView(t, a, false, right);
    col->addWidget(m_conversation, 1);
    col->addWidget(dividerLine(Qt::Horizontal, right));
    // The input sits under the conversation inside the right column, so it shares that column's
    // width.
    col->addWidget(input);
    m_row->addWidget(right, 1);
}

void DesktopLayout::setTicket(const Ticket &t, const Actions &a)
{
    m_info->setTicket(t, a);
    m_conversation->setTicket(t, a);
}

void DesktopLayout::resizeEvent(QResizeEvent *)
{
    // stackBelow is 260 + 1 + 320 = 581, so a 580-pixel page stacks and a 581-pixel page keeps two
    // columns.
    arrange(width() < stackBelow);
}

void DesktopLayout::arrange(bool stacked)
{
    // A resize that does not cross the threshold changes nothing.
    if (stacked == m_stacked)
        return;
    m_stacked = stacked;
    if (stacked) {
        // Stacking: the panel leaves the row, loses its fixed width and its own scrolling, and
        // becomes the conversation's lead so it scrolls with the blocks.
        m_row->removeWidget(m_info);
        m_divider->hide();
        m_info->setMinimumWidth(0);
        m_info->setMaximumWidth(QWIDGETSIZE_MAX);
        m_info->setScrolls(false);
        m_conversation->setLead(m_info);
    } else {
        // Unstacking takes the panel back from the conversation first, then reparents it here;
        // setParent hides a widget, hence the explicit show.
        m_conversation->setLead(nullptr);
        m_info->setParent(this);
        m_info->setScrolls(true);
        m_info->setFixedWidth(infoPanelWidth);
        m_row->insertWidget(0, m_info);
        m_info->show();
        m_divider->show();
    }
}

// ---- MobileLayout ----

MobileLayout::MobileLayout(const Ticket &t, const Actions &a, CommentInput *input, QWidget *parent)
    : TicketLayout(parent)
{
    setObjectName(QStringLiteral("mobileLayout"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_info = new MobileInfoRow(t, a, this);
    col->addWidget(m_info);
    col->addWidget(dividerLine(Qt::Horizontal, this));
    // true here, where DesktopLayout passes false.
    m_conversation = new ConversationView(t, a, true, this);
    col->addWidget(m_conversation, 1);
    col->addWidget(dividerLine(Qt::Horizontal, this));
    col->addWidget(input);
}

void MobileLayout::setTicket(const Ticket &t, const Actions &a)
{
    m_info->setTicket(t, a);
    m_conversation->setTicket(t, a);
}

} // namespace ticketdetail
