#include "core/commentstream/commentstreamcontroller.h"

#include "core/apiclient.h"
#include "core/commentstream/streamconnection.h"
#include "core/commentstream/wakeup.h"
#include "core/notifications/notificationservice.h"
#include "core/services.h"
#include "core/storage.h"
#include "platform/json.h"
#include "platform/preferences.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

const QString CommentStreamController::sinceKey = QStringLiteral("comment_feed_since");
const QString CommentStreamController::streamPath = QStringLiteral("/api/comment-feed/stream");

const state::NotifierProvider<CommentStreamController> commentStreamProvider{
    QStringLiteral("commentStreamProvider"),
    [](state::Container &c) { return std::make_unique<CommentStreamController>(c); },
};

using namespace Qt::StringLiterals;

namespace {

constexpr int kFirstBackoffSeconds = 2;
constexpr int kMaxBackoffSeconds = 30;
constexpr int kNoTokenSeconds = 3;
constexpr int kAfterReadyTenths = 3; // 300 ms

// A member that is absent or null.
bool absent(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null();
}

// Deeper than any member of a comment nests: writing such a value out as text recurses once per
// level, and a value nested a hundred thousand deep would overflow the stack.
constexpr int kMaxTextDepth = 64;

// Whether arrays and objects nest in value deeper than limit (looked at without recursion).
bool nestsDeeper(const Json &value, int limit)
{
    std::vector<std::pair<const Json *, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [v, depth] = pending.back();
        pending.pop_back();
        if (!v->is_structured())
            continue;
        if (depth >= limit)
            return true;
        for (const Json &child : *v)
            pending.emplace_back(&child, depth + 1);
    }
    return false;
}

// The text of a member of any type, or the fallback when it is absent or null; nullopt for a
// value nested too deep to be written out.
std::optional<QString> textOr(const Json &object, const char *key, const QString &fallback)
{
    if (absent(object, key))
        return fallback;
    const Json &value = object.at(key);
    if (nestsDeeper(value, kMaxTextDepth))
        return std::nullopt;
    return json::textForm(value);
}

// A JSON number taken as a whole number; nullopt when it does not fit.
std::optional<qint64> wholeNumber(const Json &value)
{
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    const double d = std::trunc(value.get<double>());
    if (!std::isfinite(d) || d >= 9223372036854775807.0 || d < -9223372036854775807.0)
        return std::nullopt;
    return qint64(d);
}

// An event's data read as JSON through the one reader of the client (with its nesting limit);
// text that is not JSON gives a discarded value.
Json commentStreamRead(const QByteArray &data)
{
    try {
        return json::parse(data);
    } catch (const FormatError &) {
        return Json(Json::value_t::discarded);
    }
}

} // namespace

CommentStreamController::CommentStreamController(state::Container &container)
    : CommentStreamController(container, Timing())
{
}

CommentStreamController::CommentStreamController(state::Container &container, Timing timing)
    : QObject(nullptr), Notifier(container), m_timing(timing)
{
    m_cursorTimer = new QTimer(this);
    m_cursorTimer->setSingleShot(true);
    m_cursorTimer->setInterval(m_timing.secondMs);
    connect(m_cursorTimer, &QTimer::timeout, this, [this] { writeCursor(); });
    m_burstTimer = new QTimer(this);
    m_burstTimer->setSingleShot(true);
    m_burstTimer->setTimerType(Qt::PreciseTimer); // a coarse timer may end the window 5 % early
    m_burstTimer->setInterval(m_timing.secondMs);
    connect(m_burstTimer, &QTimer::timeout, this, [this] { flushHeld(); });
}

// Disposing the entry stops the stream (writing the last cursor); a loop still waiting sees the
// controller gone and ends.
CommentStreamController::~CommentStreamController()
{
    stop();
    if (Wakeup *w = std::exchange(m_wake, nullptr))
        w->notify();
}

void CommentStreamController::start()
{
    if (m_running)
        return;
    m_running = true;
    if (!m_lifecycle) {
        m_lifecycle = std::make_unique<QObject>();
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            connect(app, &QGuiApplication::applicationStateChanged, m_lifecycle.get(),
                    [this](Qt::ApplicationState s) {
                        if (s == Qt::ApplicationActive)
                            kick();
                    });
        }
    }
    if (m_loopAlive) {
        // The loop of an earlier start has not noticed the stop yet: it goes on, at once.
        if (Wakeup *w = std::exchange(m_wake, nullptr))
            w->notify();
        else
            m_wakePending = true;
        return;
    }
    runLoop();
}

void CommentStreamController::stop()
{
    m_running = false;
    ++m_session;
    // Comments held for the next window were not notified: they are dropped with the cursor
    // where it stands.
    m_held.reset();
    m_heldStore = nullptr;
    writeCursor();
    if (StreamConnection *reply = m_client.data()) {
        m_client = nullptr;
        if (!reply->isFinished())
            reply->abort();
    }
    m_lifecycle.reset();
}

void CommentStreamController::kick()
{
    if (!m_running || m_client)
        return;
    if (Wakeup *w = std::exchange(m_wake, nullptr))
        w->notify();
}

QCoro::Task<void> CommentStreamController::wait(int ms)
{
    Q_EMIT waiting(ms);
    if (std::exchange(m_wakePending, false))
        co_return;
    QPointer<CommentStreamController> self(this);
    Wakeup wake;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, wake.context(), [&wake] { wake.notify(); });
    timer.start(ms);
    m_wake = &wake;
    co_await wake.next();
    if (self && m_wake == &wake)
        m_wake = nullptr;
}

QCoro::Task<void> CommentStreamController::runLoop()
{
    QPointer<CommentStreamController> self(this);
    m_loopAlive = true;
    // However the loop ends, a later start begins a new one.
    // (A std::function, not the lambda itself: a coroutine frame holds no member of a type without
    // linkage.)
    const QScopeGuard<std::function<void()>> ended(std::function<void()>([self] {
        if (self) {
            self->m_loopAlive = false;
            self->m_wakePending = false;
        }
    }));
    const int second = m_timing.secondMs;
    int backoff = kFirstBackoffSeconds;
    while (m_running) {
        std::optional<QString> token;
        try {
            token = co_await Storage::instance().getToken();
        } catch (...) {
            token.reset(); // an unreadable store counts as no token
        }
        if (!self)
            co_return;
        if (!token || token->isEmpty()) {
            co_await wait(kNoTokenSeconds * second);
            if (!self)
                co_return;
            continue;
        }

        bool ready = false;
        try {
            ready = co_await connectOnce(*token);
        } catch (...) {
            ready = false;
        }
        if (!self)
            co_return;
        if (!m_running)
            break;

        if (ready) {
            co_await wait(kAfterReadyTenths * second / 10);
            if (!self)
                co_return;
            backoff = kFirstBackoffSeconds;
            continue;
        }
        co_await wait(backoff * second);
        if (!self)
            co_return;
        backoff = std::min(backoff * 2, kMaxBackoffSeconds);
    }
}

void CommentStreamController::storeCursor(PreferenceStore &preferences, const QString &cursor, quint64 position,
                                          quint64 clears)
{
    if (position <= m_cursorPosition)
        return;
    m_cursorPosition = position;
    m_pendingCursor = PendingCursor{cursor, &preferences, clears};
    if (!m_cursorTimer->isActive())
        m_cursorTimer->start();
}

void CommentStreamController::writeCursor()
{
    m_cursorTimer->stop();
    if (!m_pendingCursor)
        return;
    const PendingCursor pending = *std::exchange(m_pendingCursor, std::nullopt);
    // Cleared since its connection began (a sign-out): that session's cursor is dropped.
    if (!pending.store || pending.store->clearCount() != pending.clears)
        return;
    try {
        pending.store->setString(sinceKey, pending.value);
    } catch (const PreferenceError &e) {
        // Kept for the next try (the next cursor, a stop); a reconnection still sends it.
        qWarning("Comment stream: the cursor could not be stored: %s", e.what());
        if (!m_pendingCursor)
            m_pendingCursor = pending;
    }
}

std::optional<QString> CommentStreamController::cursorFor(PreferenceStore &preferences)
{
    if (m_pendingCursor && m_pendingCursor->store == &preferences
        && m_pendingCursor->clears == preferences.clearCount())
        return m_pendingCursor->value;
    return preferences.getString(sinceKey);
}

StreamConnection *CommentStreamController::openStream(const QString &token, PreferenceStore &preferences)
{
    QByteArray url = Services::instance().config().apiBaseUrl.toUtf8() + streamPath.toUtf8();
    if (const std::optional<QString> since = cursorFor(preferences))
        url += "?since=" + QUrl::toPercentEncoding(*since);
    // A redirection is an answer other than 200 like any other: it is not followed (nor is the
    // token sent on to wherever it points).
    const StreamConnection::Headers headers{
        {"Authorization", "Bearer " + token.toUtf8()},
        {"Accept", "text/event-stream"},
        {"Cache-Control", "no-cache"},
    };
    return new StreamConnection(QUrl::fromEncoded(url, QUrl::StrictMode), headers, readBufferBytes, this);
}

QCoro::Task<bool> CommentStreamController::connectOnce(QString token)
{
    QPointer<CommentStreamController> self(this);
    PreferenceStore &preferences = Services::instance().preferences();
    // This connection belongs to the current start: once stopped, nothing more of it is read, even
    // when a new start follows before this frame notices.
    const quint64 session = m_session;
    // The connection the wake-up of a start asked for is being made now.
    m_wakePending = false;
    m_connectionClears = preferences.clearCount();
    Wakeup wake;
    const QPointer<StreamConnection> reply = openStream(token, preferences);
    m_client = reply;
    // Whatever the outcome the client is closed, and forgotten when it is still the current one.
    const QScopeGuard<std::function<void()>> close(std::function<void()>([self, reply, &wake] {
        if (self && self->m_client == reply)
            self->m_client = nullptr;
        if (reply) {
            QObject::disconnect(reply, nullptr, wake.context(), nullptr);
            if (!reply->isFinished())
                reply->abort();
            reply->deleteLater();
        }
    }));
    connect(reply, &StreamConnection::metaDataChanged, wake.context(), [&wake] { wake.notify(); });
    connect(reply, &StreamConnection::readyRead, wake.context(), [&wake] { wake.notify(); });
    connect(reply, &StreamConnection::finished, wake.context(), [&wake] { wake.notify(); });
    Q_EMIT connecting();

    while (!reply->isFinished() && reply->statusCode() == 0) {
        co_await wake.next();
        if (!self || !reply)
            co_return false;
    }
    const int code = reply->statusCode();
    if (code == 401) {
        if (auto hook = ApiClient::onUnauthorized)
            hook();
        co_return false;
    }
    if (code != 200)
        co_return false;

    SseParser parser;
    QList<SseEvent> events;
    bool ready = false;
    while (current(session)) {
        // A connection that was aborted has nothing more to read.
        const QByteArray chunk = reply->readAll();
        if (!chunk.isEmpty()) {
            events.clear();
            const bool valid = parser.feed(chunk, events);
            for (const SseEvent &e : std::as_const(events)) {
                if (!current(session))
                    break;
                const bool isReady = co_await handle(e.event, e.data, preferences);
                if (!self || !reply)
                    co_return false;
                ready = ready || isReady;
            }
            if (!valid && parser.overLimit())
                throw FormatError(QStringLiteral("a comment stream line or event is longer than 1 MiB"));
            if (!valid)
                throw FormatError(QStringLiteral("the comment stream is not valid UTF-8"));
            continue;
        }
        if (reply->isFinished()) {
            // Refused, cut before the body's end, malformed or aborted: the attempt failed.
            if (reply->failed())
                throw NetworkError(reply->errorCode(), reply->errorString());
            if (!parser.finish())
                throw FormatError(QStringLiteral("the comment stream is not valid UTF-8"));
            break;
        }
        co_await wake.next();
        if (!self || !reply)
            co_return false;
    }
    co_return ready;
}

QCoro::Task<bool> CommentStreamController::handle(QString event, QByteArray data, PreferenceStore &preferences)
{
    const quint64 position = ++m_position;
    if (event == u"ready" || event == u"cursor") {
        const Json value = commentStreamRead(data);
        if (value.is_object()) {
            const auto now = value.find("now");
            if (now != value.end() && now->is_string())
                storeCursor(preferences, QString::fromStdString(now->get<std::string>()), position, m_connectionClears);
        }
        co_return event == u"ready";
    }
    co_await handleComment(data, preferences, position);
    co_return false;
}

QCoro::Task<bool> CommentStreamController::handleComment(QByteArray data, PreferenceStore &preferences,
                                                         quint64 position)
{
    const Json value = commentStreamRead(data);
    if (!value.is_object())
        co_return false;
    std::optional<qint64> ticketId;
    if (!absent(value, "ticketId")) {
        const Json &id = value.at("ticketId");
        if (!id.is_number())
            co_return false;
        ticketId = wholeNumber(id);
        if (!ticketId)
            co_return false;
    }
    std::optional<QString> createdAt;
    if (!absent(value, "createdAt")) {
        const Json &at = value.at("createdAt");
        if (!at.is_string())
            co_return false;
        createdAt = QString::fromStdString(at.get<std::string>());
    }
    const std::optional<QString> ticketTitle = textOr(value, "ticketTitle", QStringLiteral("Ticket"));
    const std::optional<QString> author = textOr(value, "author", QStringLiteral("Qualcuno"));
    const std::optional<QString> snippet = textOr(value, "snippet", QString());
    if (!ticketTitle || !author || !snippet)
        co_return false;

    const QString title = u"Nuovo commento · "_s + *ticketTitle;
    // Without a snippet the body is the author's name alone.
    const QString body = snippet->isEmpty() ? *author : *author + u": "_s + *snippet;
    std::optional<QString> payload;
    if (ticketId)
        payload = QString::number(*ticketId);
    commentburst::Notice notice{title, body, payload, *ticketTitle};

    // Within the window of the last notification the comment waits for the window's end.
    if (m_showing || m_burstTimer->isActive() || m_held) {
        if (!m_held) {
            m_held.emplace();
            m_held->session = m_session;
            m_held->clears = m_connectionClears;
            m_heldStore = &preferences;
        }
        m_held->add(std::move(notice), createdAt, position);
        co_return true;
    }
    m_burstTimer->start();
    const QPointer<PreferenceStore> store(&preferences);
    const bool shown = co_await deliver(std::move(notice), 1, createdAt, position, m_session, m_connectionClears, store);
    co_return shown;
}

QCoro::Task<bool> CommentStreamController::deliver(commentburst::Notice notice, int count,
                                                   std::optional<QString> cursor, quint64 position, quint64 session,
                                                   quint64 clears, QPointer<PreferenceStore> store)
{
    QPointer<CommentStreamController> self(this);
    m_showing = true;
    bool shown = true;
    try {
        co_await NotificationService::instance().show(notice.title, notice.body, notice.payload);
    } catch (...) {
        shown = false; // not shown: the comments are asked for again after the next reconnection
    }
    if (!self)
        co_return false;
    m_showing = false;
    if (shown) {
        setState(state() + count);
        // A stop while the notification was on its way may have been a sign-out that cleared the
        // preferences: the cursor of that session must not land in the next one.
        if (cursor && store && current(session))
            storeCursor(*store, *cursor, position, clears);
    }
    // The window ended while the notification was being shown.
    if (m_held && !m_burstTimer->isActive())
        flushHeld();
    co_return shown;
}

QCoro::Task<void> CommentStreamController::flushHeld()
{
    if (!m_held || m_showing)
        co_return;
    const commentburst::Held held = *std::exchange(m_held, std::nullopt);
    const QPointer<PreferenceStore> store = std::exchange(m_heldStore, nullptr);
    if (!current(held.session))
        co_return;
    m_burstTimer->start();
    commentburst::Notice notice = commentburst::summary(held);
    try {
        co_await deliver(std::move(notice), held.count, held.cursor, held.cursorPosition, held.session, held.clears,
                         store);
    } catch (...) {
        // Started from the window's timer: nothing may reach the event loop.
    }
}
