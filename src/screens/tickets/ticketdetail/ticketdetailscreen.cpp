/*
 * Builds and rebuilds the detail page from two watched values, the sign-in state and the ticket's
 * loading state, and from the window's width. Every watch and width change goes through
 * scheduleBuild, which runs build on a later event-loop turn. build either updates the current
 * layout in place or swaps in a new body: a ticket layout, an error view or a loading ring. The
 * comment input belongs to the screen and is handed to each new layout, so its text and focus
 * survive rebuilds. The layouts reach the coroutine actions through the callbacks from
 * makeActions.
 */
#include "screens/tickets/ticketdetail/ticketdetailscreen.h"

#include "core/controls/apptextfield.h"
#include "core/controls/focusring.h"
#include "core/controls/progressring.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/providers/ticket_providers.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "screens/tickets/ticketdetail/conversation.h"
#include "screens/tickets/ticketdetail/detaildialogs.h"
#include "screens/tickets/ticketdetail/detaillayouts.h"
#include "screens/tickets/ticketdetail/detailwidgets.h"
#include "screens/tickets/ticketdetail/infopanel.h"
#include "widgets/liststateviews.h"
#include "widgets/pageback.h"
#include "widgets/taborder.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace ticketdetail;

namespace {

// Puts a scroll area back where it was once its content has its size.
void restoreScroll(QScrollArea *area, int value)
{
    // Zero or less means there is no position to restore.
    if (!area || value <= 0)
        return;
    QScrollBar *bar = area->verticalScrollBar();
    // The connection is kept in a shared_ptr so the handler can disconnect itself once it has
    // restored the position.
    auto conn = std::make_shared<QMetaObject::Connection>();
    *conn = QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, value, conn](int, int max) {
        // Any range with room to scroll ends the wait, and the value is clamped to it: restoring
        // 800 against a first range whose max is 300 lands at 300.
        if (max >= value || max > 0) {
            bar->setValue(std::min(value, max));
            QObject::disconnect(*conn);
        }
    });
    // Tried at once as well, for content that already has its size; the scroll bar clamps the
    // value to its current range.
    bar->setValue(value);
}

} // namespace

TicketDetailScreen::TicketDetailScreen(qint64 ticketId, QWidget *parent)
    : QWidget(parent), m_ticketId(ticketId), m_container(Services::instance().container())
{
    setObjectName(QStringLiteral("ticketDetailScreen"));
    // Header, info panel, conversation and comment field: the Tab order reads the page as shown.
    taborder::markRoot(this);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);
    // The input is made once and outlives every layout; its send action starts addComment
    // detached.
    m_input = new CommentInput([this] { detach(addComment()); }, this);
    m_input->hide();

    // After the first build, only a change of the admin flag or the user id triggers a rebuild;
    // other auth updates are ignored.
    m_container.watch(authProvider, this, [this](const state::AsyncValue<AuthState> &v) {
        const AuthState auth = auth::currentAuth(v);
        const bool admin = auth.isAdmin();
        const std::optional<qint64> uid = auth.user ? std::optional<qint64>(auth.user->id) : std::nullopt;
        if (m_built && admin == m_isAdmin && uid == m_currentUserId)
            return;
        m_isAdmin = admin;
        m_currentUserId = uid;
        scheduleBuild();
    });
    // The watches may report before build runs below; scheduleBuild ignores them until m_built is
    // set.
    m_container.watch(ticketDetailProvider(m_ticketId), this, [this](const state::AsyncValue<Ticket> &v) {
        // A reload keeps what is shown until its result arrives.
        const bool refreshingOnly = v.isRefreshing() && m_built;
        m_detail = v;
        if (!refreshingOnly)
            scheduleBuild();
    });
    // Set before the first build; build sets it again from the same test.
    m_narrow = windowIsNarrow();
    build();
}

TicketDetailScreen::~TicketDetailScreen() = default;

// ---- reading ----

ConversationView *TicketDetailScreen::conversation() const { return m_layout ? m_layout->conversation() : nullptr; }

Session TicketDetailScreen::session() const { return {m_isAdmin, m_currentUserId}; }

// Read without watching, so a new repository does not trigger a rebuild.
std::shared_ptr<TicketRepository> TicketDetailScreen::repo() const { return m_container.read(ticketRepositoryProvider); }

std::optional<Ticket> TicketDetailScreen::ticket() const
{
    const state::AsyncValue<Ticket> v = m_container.read(ticketDetailProvider(m_ticketId));
    if (v.hasData())
        return v.value();
    return std::nullopt;
}

// The callbacks start non-const coroutines, hence the cast; they capture a raw pointer, and the
// layouts that hold them are children of the screen.
Actions TicketDetailScreen::makeActions() const
{
    auto *self = const_cast<TicketDetailScreen *>(this);
    Actions a;
    a.isAdmin = m_isAdmin;
    a.currentUserId = m_currentUserId;
    a.commentController = m_input->field();
    a.sending = m_sending;
    a.onUpdate = [self](Json changes) { return self->updateTicket(std::move(changes)); };
    a.onAddComment = [self] { return self->addComment(); };
    a.onEditComment = [self](qint64 id, QString body) { return self->editComment(id, std::move(body)); };
    a.onDeleteComment = [self](qint64 id) { return self->deleteComment(id); };
    a.onAddCc = [self](qint64 uid) { return self->addCc(uid); };
    a.onRemoveCc = [self](qint64 uid) { return self->removeCc(uid); };
    a.onToggleAgent = [self](bool on) { return self->toggleAgent(on); };
    return a;
}

// ---- building ----

bool TicketDetailScreen::windowIsNarrow() const
{
    // window() is the top-level widget, or the screen itself when it has no parent.
    const QWidget *w = window();
    return w->width() < narrowBelow;
}

// Moves the event filter when the screen ends up in another top-level window; the screen's own
// resizes already arrive through resizeEvent.
void TicketDetailScreen::followWindow()
{
    QWidget *w = window();
    if (w == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = w;
    if (w != this)
        w->installEventFilter(this);
}

// The window or its width may have changed while the screen was hidden.
void TicketDetailScreen::showEvent(QShowEvent *)
{
    followWindow();
    if (windowIsNarrow() != m_narrow)
        scheduleBuild();
}

void TicketDetailScreen::resizeEvent(QResizeEvent *)
{
    if (windowIsNarrow() != m_narrow)
        scheduleBuild();
}

bool TicketDetailScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Passes every event on; the filter only watches the window's resizes.
    if (watched == m_window && event->type() == QEvent::Resize && windowIsNarrow() != m_narrow)
        scheduleBuild();
    return QWidget::eventFilter(watched, event);
}

void TicketDetailScreen::scheduleBuild()
{
    // Requests made before the first build fall through to the constructor's build.
    if (!m_built)
        return; // the constructor builds once its watches have their first values
    // Views of the old build may be inside their own signal handlers: rebuild on the next turn.
    if (m_buildPending)
        return;
    m_buildPending = true;
    // Several requests in one turn give one build; the timer is bound to this, so it is dropped if
    // the screen is destroyed.
    QTimer::singleShot(0, this, [this] {
        m_buildPending = false;
        build();
    });
}

QString TicketDetailScreen::headerTitle(const Ticket *t) const
{
    // For example, ticket 42 titled Printer gives "#42 Printer".
    return t ? QStringLiteral("#%1 %2").arg(t->id).arg(t->title) : QStringLiteral("Ticket");
}

void TicketDetailScreen::build()
{
    m_built = true;
    const bool narrow = windowIsNarrow();
    // Points into m_detail, so it is only valid until the next ticket value is stored.
    const Ticket *t = m_detail.hasData() ? &m_detail.value() : nullptr;
    const Session s = session();

    // A reload of the same ticket for the same user and layout: the views take it in place, so
    // the scroll position, the focus and what is typed or selected stay.
    if (t && m_layout && narrow == m_narrow && s.isAdmin == m_layoutSession.isAdmin &&
        s.currentUserId == m_layoutSession.currentUserId) {
        // The ids before the update, which revealAdded compares against.
        const QList<qint64> before = m_layout->conversation()->commentIds();
        m_header->setTitle(headerTitle(t));
        m_header->setOffers(mayRename(s), mayDeleteTicket(*t, s));
        m_layout->setTicket(*t, makeActions());
        m_input->setSending(m_sending);
        revealAdded(before);
        return;
    }
    m_narrow = narrow;

    // The comment field outlives the layouts: take it out of the old one first, keeping its focus.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused && !m_input->isAncestorOf(focused))
        focused = nullptr;
    // Taking the input out of the old body keeps the deferred deletion below from deleting it.
    m_input->setParent(this);

    int scroll = 0;
    if (m_layout)
        scroll = m_layout->conversation()->verticalScrollBar()->value();

    // The header and the back handler are made once and kept across rebuilds.
    if (!m_header) {
        auto *header = new DetailHeader(
            [this] { back(); }, [this] { invalidate(); },
            [this] {
                // The title of the ticket loaded when the entry is chosen.
                if (const std::optional<Ticket> loaded = ticket())
                    detach(renameTitle(loaded->title));
            },
            [this] { detach(deleteTicket()); }, this);
        m_header = header;
        m_root->addWidget(m_header);
        pageback::install(this, [this] { back(); });
    }
    m_header->setTitle(headerTitle(t));
    m_header->setOffers(t && mayRename(s), t && mayDeleteTicket(*t, s));

    QWidget *body = nullptr;
    TicketLayout *layout = nullptr;
    if (t) {
        layout = m_narrow ? static_cast<TicketLayout *>(new MobileLayout(*t, makeActions(), m_input, this))
                          : static_cast<TicketLayout *>(new DesktopLayout(*t, makeActions(), m_input, this));
        m_input->setCompact(m_narrow);
        m_input->setSending(m_sending);
        m_input->show();
        body = layout;
    } else if (m_detail.hasError() && errors::endsSession(m_detail.error())) {
        body = new ListErrorView(m_detail.error(), this);
        m_input->hide();
    } else if (m_detail.hasError()) {
        // The text takes the page's width and wraps only when it has to, centred on the page.
        body = new QWidget(this);
        auto *col = new QVBoxLayout(body);
        col->setContentsMargins(24, 24, 24, 24);
        col->addStretch(1);
        auto *l = new QLabel(m_detail.errorText(), body);
        l->setObjectName(QStringLiteral("detailError"));
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(redAccent())));
        // Ignored keeps a long message from widening the page; it wraps instead.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        col->addWidget(l);
        col->addStretch(1);
        m_input->hide();
    } else {
        body = new QWidget(this);
        auto *col = new QVBoxLayout(body);
        auto *ring = new ProgressRing(36, 4.0, AppColors::primary, body);
        ring->setObjectName(QStringLiteral("detailLoading"));
        col->addWidget(ring, 0, Qt::AlignCenter);
        m_input->hide();
    }

    // The old body is deleted later because its widgets may still be inside their own handlers.
    if (m_body) {
        m_root->removeWidget(m_body);
        focuskeep::park(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_layout = layout;
    // Recorded even when no layout is shown; the in-place check also needs a layout.
    m_layoutSession = s;
    m_root->addWidget(m_body, 1);
    m_body->show();
    if (layout)
        restoreScroll(layout->conversation(), scroll);
    taborder::refresh(this);
    // A hidden input (error or loading state) does not take the focus back.
    if (focused && focused->isVisible())
        focused->setFocus(Qt::OtherFocusReason);
}

void TicketDetailScreen::revealAdded(const QList<qint64> &before)
{
    // Only the in-place path of build calls this, so after a full rebuild the flag stays set until
    // the next in-place update.
    if (!m_revealAdded || !m_layout)
        return;
    m_revealAdded = false;
    // The comment the user just added is the newest one not shown before.
    ConversationView *conversation = m_layout->conversation();
    const QList<qint64> now = conversation->commentIds();
    // Walks from the end of the list: before [3, 5] and now [3, 5, 8] reveals 8.
    for (auto it = now.crbegin(); it != now.crend(); ++it)
        if (!before.contains(*it)) {
            conversation->revealComment(*it);
            return;
        }
}

// ---- small actions ----

void TicketDetailScreen::invalidate()
{
    m_container.invalidate(ticketDetailProvider(m_ticketId));
    m_container.invalidate(agentNotesProvider(m_ticketId));
}

void TicketDetailScreen::showSnack(const QString &text) { ticketdetail::showSnack(this, text); }

void TicketDetailScreen::showError(const QString &text) { showErrorBar(this, text); }

void TicketDetailScreen::setSending(bool sending)
{
    // makeActions also reads m_sending, so a later build passes the same state to the layout.
    m_sending = sending;
    m_input->setSending(sending);
}

void TicketDetailScreen::back()
{
    Router &router = router::appRouter();
    // With nothing to pop, back does nothing.
    if (router.canPop())
        router.pop();
}
