#include "screens/activity/synccard.h"

#include "core/controls/focusring.h"
#include "core/controls/iconview.h"
#include "core/controls/messagebar.h"
#include "core/providers/activity_sync_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/blend.h"
#include "platform/async.h"
#include "platform/localzone.h"
#include "screens/activity/activityentries.h"
#include "screens/activity/activityviews.h"
#include "widgets/plaintooltip.h"
#include "widgets/reflowrow.h"
#include "widgets/rowlayout.h"
#include "core/theme/fonts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace activity {

QString installCommand() { return QStringLiteral("winget install ActivityWatch.ActivityWatch"); }

namespace {

// Makes a label's text selectable with the mouse once the pointer first comes over it: a
// selectable label keeps a text document of its own, which costs more than the rest of the card
// to set up, and nothing can be selected before the pointer is there.
class SyncCardSelectOnPointer : public QObject {
public:
    explicit SyncCardSelectOnPointer(QLabel *label) : QObject(label) { label->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseButtonPress:
        case QEvent::ContextMenu:
        case QEvent::FocusIn:
            if (auto *label = qobject_cast<QLabel *>(watched)) {
                watched->removeEventFilter(this);
                label->setTextInteractionFlags(Qt::TextSelectableByMouse);
                deleteLater();
            }
            break;
        default:
            break;
        }
        return false;
    }
};

constexpr qsizetype syncCardSubtitleLimit = 300;
constexpr int syncCardIconSize = 26;
constexpr int syncCardGap = 12;
// The least width of the status line beside the buttons.
constexpr int syncCardStatusWidth = 240;

QString syncCardHostPort(const QString &url)
{
    const QUrl u(url);
    const int defaultPort = u.scheme() == u"https" ? 443 : 80;
    return u.host() + u':' + QString::number(u.port(defaultPort));
}
} // namespace

SyncCardLook syncCardLook(const ActivitySyncState &s, const QString &activityWatchUrl)
{
    using Action = SyncCardLook::Action;
    SyncCardLook look;
    if (s.paused) {
        look.icon = QStringLiteral("pause");
        look.iconColor = AppColors::white(0.54);
        look.title = QStringLiteral("Tracciamento in pausa");
        look.subtitle = QStringLiteral("Riprendi per registrare di nuovo l'attività");
    } else if (s.syncing) {
        look.icon = QStringLiteral("sync");
        look.iconColor = AppColors::primary;
        look.title = QStringLiteral("Sincronizzazione in corso...");
        look.subtitle = QStringLiteral("Lettura eventi da ActivityWatch");
    } else if (s.available) {
        look.icon = QStringLiteral("check_circle");
        look.iconColor = activityGreen();
        look.title = QStringLiteral("Tracciamento attivo");
        if (!s.lastSyncAt)
            look.subtitle = QStringLiteral("In attesa del primo sync");
        else
            look.subtitle = QStringLiteral("Ultimo sync: ") + localzone::toLocal(*s.lastSyncAt).toString(QStringLiteral("HH:mm"))
                + QStringLiteral(" · ") + QString::number(s.lastSynced) + QStringLiteral(" eventi");
    } else {
        look.icon = QStringLiteral("warning_amber");
        look.iconColor = AppColors::argb(0xFFF59E0Bu);
        look.title = QStringLiteral("ActivityWatch non attivo");
        look.subtitle = QStringLiteral("Installa/avvia ActivityWatch (") + syncCardHostPort(activityWatchUrl)
            + QStringLiteral(") per tracciare l'attività");
    }
    if (s.lastError && !s.syncing && !s.paused)
        look.subtitle = *s.lastError;

    const QString syncLabel = s.syncing ? QStringLiteral("Sync...") : QStringLiteral("Sync ora");
    if (s.paused) {
        look.buttons << SyncCardLook::Button{QStringLiteral("Riprendi"), true, true, Action::Resume};
    } else if (s.available) {
        look.buttons << SyncCardLook::Button{QStringLiteral("Pausa"), false, true, Action::Pause};
        look.buttons << SyncCardLook::Button{syncLabel, true, !s.syncing, Action::SyncNow};
    } else {
        look.buttons << SyncCardLook::Button{s.launching ? QStringLiteral("Avvio...") : QStringLiteral("Avvia ActivityWatch"),
                                             true, !s.launching, Action::Launch};
        look.buttons << SyncCardLook::Button{syncLabel, false, !s.syncing, Action::SyncNow};
    }
    look.installHint = !s.available && !s.paused && !s.syncing;
    return look;
}

SyncCard::SyncCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("syncCard"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 14, 16, 14);
    m_column->setSpacing(12);
    Services::instance().container().watch(activitySyncProvider, this,
                                           [this](const ActivitySyncState &state) { render(state); });
}

void SyncCard::render(const ActivitySyncState &state)
{
    m_look = syncCardLook(state, Services::instance().config().activityWatchUrl);
    // A pressed button is replaced by the row of the new state: the focus waits on the card
    // rather than jumping to the next control of the page (which would scroll it there), and goes
    // back to the button in the same place once that one is usable.
    for (QPointer<QWidget> *old : {&m_row, &m_hint}) {
        if (*old) {
            const QList<QPushButton *> buttons = (*old)->findChildren<QPushButton *>(QStringLiteral("syncButton"));
            const QWidget *focused = window()->focusWidget();
            for (qsizetype i = 0; i < buttons.size(); ++i)
                if (buttons[i] == focused)
                    m_focusSlot = int(i);
            if (QWidget *holder = focuskeep::park(*old))
                m_parkedOn = holder;
        }
    }
    for (QPointer<QWidget> *old : {&m_row, &m_hint}) {
        if (*old) {
            // Out of the card at once (a pressed button of it may still be emitting).
            (*old)->hide();
            (*old)->setParent(nullptr);
            (*old)->deleteLater();
        }
    }
    // The state at the left and the buttons at the right; on a narrow page the buttons go under it.
    auto *lead = new QWidget();
    auto *line = new QHBoxLayout(lead);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(syncCardGap);
    auto *icon = new IconView(m_look.icon, m_look.iconColor, syncCardIconSize, lead);
    icon->setObjectName(QStringLiteral("syncIcon"));
    line->addWidget(icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    // Title and status line are never cut: on a very narrow page they wrap.
    auto *title = new WrapLabel(m_look.title, Qt::white, 14, QFont::DemiBold, lead);
    title->setObjectName(QStringLiteral("syncTitle"));
    texts->addWidget(title);
    // The subtitle carries the last sync or the error: it breaks onto more lines rather than
    // losing its end on a narrow page. An error of a few lines' length is shown whole; a longer
    // one is cut, whole (as far as a tooltip goes) under the pointer.
    const QString shownSubtitle = rowlayout::cut(m_look.subtitle, syncCardSubtitleLimit);
    auto *subtitle = new WrapLabel(shownSubtitle, AppColors::white(0.62), 12, QFont::Normal, lead);
    if (shownSubtitle != m_look.subtitle)
        subtitle->setToolTip(plaintooltip::plainToolTip(rowlayout::cut(m_look.subtitle)));
    subtitle->setObjectName(QStringLiteral("syncSubtitle"));
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    auto *buttonsBox = new QWidget();
    auto *buttonsRow = new QHBoxLayout(buttonsBox);
    buttonsRow->setContentsMargins(0, 0, 0, 0);
    buttonsRow->setSpacing(12);
    buttonsRow->addStretch(1);
    // Beside the buttons the texts keep room for a few words a line; where that does not fit,
    // the buttons go under the state.
    auto *row = new ReflowRow({{lead, 1, syncCardIconSize + syncCardGap + syncCardStatusWidth}, {buttonsBox, 0}},
                              syncCardGap, this);
    row->setObjectName(QStringLiteral("syncRow"));
    for (const SyncCardLook::Button &b : m_look.buttons) {
        const SyncCardLook::Action action = b.action;
        std::function<void()> run;
        if (b.enabled)
            run = [this, action] { this->run(action); };
        auto *button = new PillButton(b.label, b.primary, run, buttonsBox);
        button->setObjectName(QStringLiteral("syncButton"));
        buttonsRow->addWidget(button, 0, Qt::AlignVCenter);
    }
    m_column->addWidget(row);
    m_row = row;
    if (m_look.installHint) {
        m_hint = installHint();
        m_column->addWidget(m_hint);
    }
    if (m_parkedOn && m_parkedOn->window()->focusWidget() == m_parkedOn) {
        const QList<QPushButton *> buttons = row->findChildren<QPushButton *>(QStringLiteral("syncButton"));
        if (m_focusSlot >= 0 && m_focusSlot < buttons.size() && buttons[m_focusSlot]->isEnabled()) {
            row->show();
            focuskeep::handBack(m_parkedOn, buttons[m_focusSlot]);
            m_parkedOn = nullptr;
            m_focusSlot = -1;
        }
    } else {
        m_parkedOn = nullptr;
        m_focusSlot = -1;
    }
}

void SyncCard::paintEvent(QPaintEvent *)
{
    // The surface with a one-pixel border, laid onto it as an opaque colour.
    QPainter p(this);
    const QColor line = blend::over(AppColors::border, AppColors::surface);
    const QRect r = rect();
    p.fillRect(r, AppColors::surface);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), line);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), line);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), line);
}

QWidget *SyncCard::installHint()
{
    QWidget *hint = activityPanel(QStringLiteral("installHint"), this, AppColors::borderSubtle, AppColors::surfaceAlt);
    auto *column = new QVBoxLayout(hint);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    column->addWidget(activityLabel(QStringLiteral("Come installare ActivityWatch"), Qt::white, 13, QFont::Bold, hint));
    QLabel *command = activityLabel(installCommand(), Qt::white, 12, QFont::Normal, hint);
    command->setObjectName(QStringLiteral("installCommand"));
    // The system's fixed-width type: a family named "monospace" is known on Linux only.
    command->setFont(AppFonts::fixedWidth(12));
    // On a narrow page the command breaks onto a second line rather than widening the page.
    command->setWordWrap(true);
    new SyncCardSelectOnPointer(command);
    command->setStyleSheet(QStringLiteral("color: #ffffff; background-color: %1; padding: 6px 8px; border: none;")
                               .arg(AppColors::css(AppColors::inputFill)));
    auto *copy = new QPushButton(QStringLiteral("Copia"), hint);
    copy->setObjectName(QStringLiteral("copyCommand"));
    copy->setCursor(Qt::PointingHandCursor);
    copy->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; padding: 6px 12px;"
                                       " font-weight: bold; }")
                            .arg(AppColors::css(AppColors::withOpacity(AppColors::primary, 0.12)),
                                 AppColors::css(AppColors::primary)));
    connect(copy, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(installCommand());
        MessageBar::show(this, QStringLiteral("Comando copiato"));
    });
    // The command and its copy button; on a narrow page the button goes under the command.
    column->addWidget(new ReflowRow({{command, 1}, {copy, 0}}, 8, hint));
    column->addWidget(new WrapLabel(QStringLiteral("In alternativa scarica l'installer dal sito, poi avvialo una volta."),
                                    AppColors::white(0.62), 12, QFont::Normal, hint));
    auto *link = new WrapLabel(QStringLiteral("Download e guida: ") + Services::instance().config().activityWatchDownloadUrl,
                               AppColors::white(0.38), 11, QFont::Normal, hint);
    link->setObjectName(QStringLiteral("downloadLine"));
    new SyncCardSelectOnPointer(link);
    column->addWidget(link);
    return hint;
}

void SyncCard::run(SyncCardLook::Action action)
{
    using Action = SyncCardLook::Action;
    QPointer<state::Container> container = &Services::instance().container();
    async::spawn([container, action]() -> QCoro::Task<> {
        if (!container)
            co_return;
        ActivitySyncController &controller = container->notifier(activitySyncProvider);
        switch (action) {
        case Action::Resume:
            co_await controller.resume();
            break;
        case Action::Pause:
            co_await controller.pause();
            co_return; // pausing reloads nothing
        case Action::SyncNow:
            co_await controller.syncNow();
            break;
        case Action::Launch:
            co_await controller.launchWatcher();
            break;
        }
        if (container)
            refreshData(*container);
    });
}

} // namespace activity
