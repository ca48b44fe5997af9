#include "screens/tickets/ticketdetail/ticketdetailscreen.h"

#include "core/controls/apptextfield.h"
#include "core/controls/progressring.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/providers/ticket_providers.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "screens/tickets/ticketdetail/conversation.h"
#include "screens/tickets/ticketdetail/detaildialogs.h"
#include "screens/tickets/ticketdetail/detailwidgets.h"
#include "screens/tickets/ticketdetail/infopanel.h"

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

constexpr int headerHeight = 54;
constexpr int infoPanelWidth = 260;
// The least room the conversation keeps beside the info panel; a page with less room scrolls
// sideways rather than cutting either of them.
constexpr int conversationMinWidth = 256;

// The header bar: back, the title, refresh, and the menu with rename and delete when offered.
class DetailHeader : public QWidget {
public:
    DetailHeader(const QString &title, std::function<void()> onBack, std::function<void()> onRefresh,
                 std::function<void()> onRename, std::function<void()> onDelete, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("detailHeader"));
        setFixedHeight(headerHeight);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 0, 12, 1);
        row->setSpacing(8);
        auto *backBtn = new IconBtn(QStringLiteral("arrow_back"), QStringLiteral("Back"), std::move(onBack), this);
        backBtn->setObjectName(QStringLiteral("backButton"));
        row->addWidget(backBtn);
        auto *titleLabel = new ElidedLabel(title, this);
        titleLabel->setObjectName(QStringLiteral("detailTitle"));
        QFont f;
        f.setPixelSize(16);
        f.setWeight(QFont::DemiBold);
        titleLabel->setFont(f);
        titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(titleLabel, 1);
        auto *refresh = new IconBtn(QStringLiteral("refresh"), QStringLiteral("Refresh"), std::move(onRefresh), this);
        refresh->setObjectName(QStringLiteral("refreshButton"));
        row->addWidget(refresh);
        if (onRename || onDelete) {
            auto *more = new IconBtn(QStringLiteral("more_vert"), QStringLiteral("More"), {}, this);
            more->setObjectName(QStringLiteral("moreButton"));
            QList<MenuEntry> entries;
            if (onRename)
                entries.append({QStringLiteral("rename"), QStringLiteral("Rename title"), {}});
            if (onDelete)
                entries.append({QStringLiteral("delete"), QStringLiteral("Delete ticket"), redAccent()});
            QMenu *menu = makeMenu(more, QStringLiteral("moreMenu"), entries, [onRename, onDelete](const QString &v) {
                if (v == QLatin1String("rename") && onRename)
                    onRename();
                else if (v == QLatin1String("delete") && onDelete)
                    onDelete();
            });
            more->setOnTap([more, menu] { popUnder(menu, more); });
            row->addWidget(more);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::surfaceAlt);
        p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::border);
    }
};

QFrame *divider(Qt::Orientation o, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(o == Qt::Vertical ? QFrame::VLine : QFrame::HLine);
    if (o == Qt::Vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

QScrollArea *conversationList(const Ticket &t, const Actions &a, bool compact, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("conversation"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("conversationContent"));
    auto *col = new QVBoxLayout(content);
    const int pad = compact ? 12 : 20;
    col->setContentsMargins(pad, compact ? 12 : 16, pad, compact ? 12 : 16);
    col->setSpacing(compact ? 10 : 12);
    for (QWidget *block : contentBlocks(t, a, compact, content))
        col->addWidget(block);
    col->addStretch(1);
    area->setWidget(content);
    return area;
}

// The wide layout: the info panel, a vertical divider, and the conversation above the comment field.
class DesktopLayout : public QWidget {
public:
    DesktopLayout(const Ticket &t, const Actions &a, CommentInput *input, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("desktopLayout"));
        auto *outer = new QHBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *sideways = new QScrollArea(this);
        sideways->setObjectName(QStringLiteral("desktopScroll"));
        sideways->setFrameShape(QFrame::NoFrame);
        sideways->setWidgetResizable(true);
        sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sideways->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        outer->addWidget(sideways);
        auto *inner = new QWidget;
        inner->setObjectName(QStringLiteral("desktopColumns"));
        inner->setMinimumWidth(infoPanelWidth + 1 + conversationMinWidth);
        auto *row = new QHBoxLayout(inner);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *info = new InfoPanel(t, a, inner);
        info->setFixedWidth(infoPanelWidth);
        row->addWidget(info);
        row->addWidget(divider(Qt::Vertical, inner));
        auto *right = new QWidget(inner);
        right->setMinimumWidth(conversationMinWidth);
        right->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *col = new QVBoxLayout(right);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(conversationList(t, a, false, right), 1);
        col->addWidget(divider(Qt::Horizontal, right));
        col->addWidget(input);
        row->addWidget(right, 1);
        sideways->setWidget(inner);
    }
};

// The narrow layout: the info strip, a dividing line, the compact conversation and the comment field.
class MobileLayout : public QWidget {
public:
    MobileLayout(const Ticket &t, const Actions &a, CommentInput *input, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("mobileLayout"));
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(new MobileInfoRow(t, a, this));
        col->addWidget(divider(Qt::Horizontal, this));
        col->addWidget(conversationList(t, a, true, this), 1);
        col->addWidget(divider(Qt::Horizontal, this));
        col->addWidget(input);
    }
};

// Puts a scroll area back where it was once its content has its size.
void restoreScroll(QScrollArea *area, int value)
{
    if (!area || value <= 0)
        return;
    QScrollBar *bar = area->verticalScrollBar();
    auto conn = std::make_shared<QMetaObject::Connection>();
    *conn = QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, value, conn](int, int max) {
        if (max >= value || max > 0) {
            bar->setValue(std::min(value, max));
            QObject::disconnect(*conn);
        }
    });
    bar->setValue(value);
}

} // namespace

TicketDetailScreen::TicketDetailScreen(qint64 ticketId, QWidget *parent)
    : QWidget(parent), m_ticketId(ticketId), m_container(Services::instance().container())
{
    setObjectName(QStringLiteral("ticketDetailScreen"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);
    m_input = new CommentInput([this] { detach(addComment()); }, this);
    m_input->hide();

    m_container.watch(authProvider, this, [this](const state::AsyncValue<AuthState> &v) {
        const AuthState auth = currentAuth(v);
        const bool admin = auth.isAdmin();
        const std::optional<qint64> uid = auth.user ? std::optional<qint64>(auth.user->id) : std::nullopt;
        if (m_built && admin == m_isAdmin && uid == m_currentUserId)
            return;
        m_isAdmin = admin;
        m_currentUserId = uid;
        scheduleBuild();
    });
    m_container.watch(ticketDetailProvider(m_ticketId), this, [this](const state::AsyncValue<Ticket> &v) {
        // A reload keeps what is shown until its result arrives.
        const bool refreshingOnly = v.isRefreshing() && m_built;
        m_detail = v;
        if (!refreshingOnly)
            scheduleBuild();
    });
    m_narrow = windowIsNarrow();
    build();
}

TicketDetailScreen::~TicketDetailScreen() = default;

// ---- reading ----

Session TicketDetailScreen::session() const { return {m_isAdmin, m_currentUserId}; }

std::shared_ptr<TicketRepository> TicketDetailScreen::repo() const { return m_container.read(ticketRepositoryProvider); }

std::optional<Ticket> TicketDetailScreen::ticket() const
{
    const state::AsyncValue<Ticket> v = m_container.read(ticketDetailProvider(m_ticketId));
    if (v.hasData())
        return v.value();
    return std::nullopt;
}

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
    const QWidget *w = window();
    return w->width() < narrowBelow;
}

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
    if (watched == m_window && event->type() == QEvent::Resize && windowIsNarrow() != m_narrow)
        scheduleBuild();
    return QWidget::eventFilter(watched, event);
}

void TicketDetailScreen::scheduleBuild()
{
    if (!m_built)
        return; // the constructor builds once its watches have their first values
    // Views of the old build may be inside their own signal handlers: rebuild on the next turn.
    if (m_buildPending)
        return;
    m_buildPending = true;
    QTimer::singleShot(0, this, [this] {
        m_buildPending = false;
        build();
    });
}

void TicketDetailScreen::build()
{
    m_built = true;
    m_narrow = windowIsNarrow();
    // The comment field outlives the layouts: take it out of the old one first, keeping its focus.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused && !m_input->isAncestorOf(focused))
        focused = nullptr;
    m_input->setParent(this);
    const Ticket *t = m_detail.hasData() ? &m_detail.value() : nullptr;
    const Session s = session();

    int scroll = 0;
    if (m_body)
        if (auto *old = m_body->findChild<QScrollArea *>(QStringLiteral("conversation")))
            scroll = old->verticalScrollBar()->value();

    const QString title = t ? QStringLiteral("#%1 %2").arg(t->id).arg(t->title) : QStringLiteral("Ticket");
    std::function<void()> onRename;
    std::function<void()> onDelete;
    if (t && mayRename(s)) {
        const QString current = t->title;
        onRename = [this, current] { detach(renameTitle(current)); };
    }
    if (t && mayDeleteTicket(*t, s))
        onDelete = [this] { detach(deleteTicket()); };
    auto *header = new DetailHeader(title, [this] { back(); }, [this] { invalidate(); }, onRename, onDelete, this);

    QWidget *body = nullptr;
    if (t) {
        body = buildBody(*t, makeActions());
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

    if (m_header) {
        m_root->removeWidget(m_header);
        m_header->hide();
        m_header->deleteLater();
    }
    if (m_body) {
        m_root->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_header = header;
    m_body = body;
    m_root->addWidget(m_header);
    m_root->addWidget(m_body, 1);
    m_header->show();
    m_body->show();
    if (t)
        restoreScroll(m_body->findChild<QScrollArea *>(QStringLiteral("conversation")), scroll);
    if (focused && focused->isVisible())
        focused->setFocus(Qt::OtherFocusReason);
}

QWidget *TicketDetailScreen::buildBody(const Ticket &t, const Actions &a)
{
    QWidget *body = m_narrow ? static_cast<QWidget *>(new MobileLayout(t, a, m_input, this))
                             : static_cast<QWidget *>(new DesktopLayout(t, a, m_input, this));
    m_input->setCompact(m_narrow);
    m_input->setSending(m_sending);
    m_input->show();
    return body;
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
    m_sending = sending;
    m_input->setSending(sending);
}

void TicketDetailScreen::back()
{
    Router &router = appRouter();
    if (router.canPop())
        router.pop();
}
