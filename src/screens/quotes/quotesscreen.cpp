/*
 * Builds the quotes list screen and keeps it in step with the quotes provider. The search text and
 * the status chips set m_query and m_status, and each change calls watchCurrent, which subscribes
 * to the provider for filterKey() and renders each new value. render replaces the body with an
 * empty label, the card list, an error view or a loading view. Card actions, pull-to-refresh, the
 * detail screen and a created quote all end in invalidateCurrent, which makes the provider for the
 * current key reload. The async work captures the screen as a QPointer.
 */
#include "screens/quotes/quotesscreen.h"

#include "core/apiclient.h"
#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/providers/quote_providers.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "screens/quotes/quotecards.h"
#include "screens/quotes/quotedetailscreen.h"
#include "screens/quotes/quotedialogs.h"
#include "screens/quotes/quoteviews.h"
#include "widgets/liststateviews.h"
#include "widgets/pulltorefresh.h"
#include "widgets/recordlistcycle.h"
#include "widgets/statuschoicedialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Builds a plain-text label in the given size, colour and weight, with a transparent background
// and no border.
QLabel *quotesLabel(const QString &text, int px, const QColor &color, QWidget *parent, QFont::Weight w = QFont::Normal)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(w);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(AppColors::css(color)));
    return l;
}

struct QuotesChip {
    QString label;
    QString value;
};

// The "All" chip carries an empty value, so choosing it empties m_status, which is part of
// filterKey.
const QList<QuotesChip> &quotesChips()
{
    static const QList<QuotesChip> chips{{QStringLiteral("All"), QString()},
                                         {QStringLiteral("Draft"), QStringLiteral("DRAFT")},
                                         {QStringLiteral("Sent"), QStringLiteral("SENT")},
                                         {QStringLiteral("Accepted"), QStringLiteral("ACCEPTED")},
                                         {QStringLiteral("Rejected"), QStringLiteral("REJECTED")}};
    return chips;
}

} // namespace

// ---- screen --------------------------------------------------------------------------------------

QuotesScreen::QuotesScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("quotesScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#quotesScreen { background-color: %1; }").arg(AppColors::css(AppColors::background)));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("quotesHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#quotesHeader { background-color: %1; border-bottom: 1px solid %2; }")
                              .arg(AppColors::css(AppColors::background), AppColors::css(AppColors::border)));
    auto *hcol = new QVBoxLayout(header);
    hcol->setContentsMargins(16, 12, 16, 10);
    hcol->setSpacing(8);
    auto *row = new QHBoxLayout();
    row->setSpacing(10);
    m_search = new QLineEdit();
    m_search->setObjectName(QStringLiteral("quoteSearch"));
    QFont sf = m_search->font();
    sf.setPixelSize(14);
    m_search->setFont(sf);
    m_search->setStyleSheet(QStringLiteral("color: #ffffff;"));
    auto *icon = new IconView(QStringLiteral("search"), AppColors::white(0.54), 18);
    InputDecoration deco = inputdecoration::appInputDecoration(QStringLiteral("Search quotes…"), icon);
    deco.hintColor = AppColors::white(0.54);
    deco.hintPixelSize = 14;
    deco.focusBorder = AppColors::primary;
    row->addWidget(new InputFrame(m_search, deco, header), 1);
    m_new = new QPushButton(QStringLiteral("New"), header);
    m_new->setObjectName(QStringLiteral("quoteNew"));
    m_new->setIcon(Icons::icon(QStringLiteral("add"), AppColors::onPrimary, 18));
    m_new->setCursor(Qt::PointingHandCursor);
    m_new->setMinimumHeight(40);
    m_new->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; padding: 0 16px;"
                                        " font-weight: 600; }")
                             .arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::onPrimary)));
    row->addWidget(m_new);
    hcol->addLayout(row);

    QList<StatusChoice> chipChoices;
    for (const QuotesChip &c : quotesChips())
        chipChoices.append(StatusChoice{c.value, c.label});
    QScrollArea *chipScroll = statuschoice::statusChipStrip(
        chipChoices, QStringLiteral("quoteChip"), header,
        [this](const QString &value) {
            // A press stores its value, also the chip already chosen.
            m_status = value;
            // The chips are restyled before the new key is watched, so the highlight moves at
            // once, even before any data arrives.
            styleChips();
            watchCurrent();
        },
        m_chips, false);
    hcol->addWidget(chipScroll);
    m_layout->addWidget(header);
    // The first styling runs with the empty m_status, which is also the value of the "All" chip.
    styleChips();

    // Each keystroke changes the key and starts a new subscription; the screen shows whatever the
    // provider holds for that exact text.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text;
        watchCurrent();
    });
    connect(m_new, &QPushButton::clicked, this, [this] { showCreate(); });
    // This first subscription is what fills the body: until its first value arrives the body is
    // empty.
    watchCurrent();
}

void QuotesScreen::styleChips() { statuschoice::styleStatusChips(m_chips, m_status, AppColors::border); }

QString QuotesScreen::filterKey() const { return quotes::quoteListKey(m_status, m_query); }

// The body in the data state is the PullToRefresh wrapping the card list, so the list is found
// among its children; in the other states the result is null.
QuoteCardList *QuotesScreen::cardList() const { return m_body ? m_body->findChild<QuoteCardList *>() : nullptr; }

// qobject_cast gives null when the body is the empty label, the error view or the loading view.
PullToRefresh *QuotesScreen::pullToRefresh() const { return qobject_cast<PullToRefresh *>(m_body.data()); }

void QuotesScreen::watchCurrent()
{
    // Cancelling first keeps values for the previous key from reaching render once the key has
    // changed.
    m_sub.cancel();
    m_sub = Services::instance().container().watch(quotesProvider(filterKey()), this,
                                                   [this](const state::AsyncValue<QuoteList> &v) {
                                                       // While the shown key reloads its old cards stay.
                                                       const bool same = m_renderedKey == filterKey();
                                                       // m_value is updated even when no new body is built,
                                                       // so the fresh data is used by the next render.
                                                       m_value = v;
                                                       // Only a refresh of the key already on screen keeps
                                                       // the body; a new key that is still loading is
                                                       // rendered at once, so old cards never stand under a
                                                       // new filter.
                                                       if (same && v.isRefreshing() && m_body)
                                                           return;
                                                       render();
                                                   });
}

void QuotesScreen::invalidateCurrent() { Services::instance().container().invalidate(quotesProvider(filterKey())); }

void QuotesScreen::render()
{
    QWidget *next = nullptr;
    // Data is checked before error, so a value that has data shows its cards even if it also
    // carries an error.
    if (m_value.hasData()) {
        const QuoteList &list = m_value.value();
        if (list.isEmpty()) {
            auto *empty = quotesLabel(QStringLiteral("No quotes found"), 14, AppColors::white(0.54), this);
            empty->setAlignment(Qt::AlignCenter);
            next = empty;
            m_stateName = QStringLiteral("empty");
        } else {
            next = buildList(list);
            m_stateName = QStringLiteral("data");
        }
    } else if (m_value.hasError()) {
        next = new ListErrorView(m_value.error(), this);
        m_stateName = QStringLiteral("error");
    } else {
        next = new ListLoadingView(this);
        m_stateName = QStringLiteral("loading");
    }
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        // The old body is hidden at once but deleted later, because render can be reached from an
        // event or signal of that body still being handled.
        m_body->deleteLater();
    }
    m_body = next;
    // The rendered key is what the same-key check in watchCurrent compares against.
    m_renderedKey = filterKey();
    m_layout->addWidget(next, 1);
}

QWidget *QuotesScreen::buildList(const QuoteList &list)
{
    auto *scroll = new QuoteCardList();
    scroll->setQuotes(list);
    // The cards carry their row: a quote is taken from the list at the moment of the press.
    auto quoteAt = [scroll](int row) { return scroll->quotes().tryRead(row); };
    // A card press opens the detail screen by id; a row with no readable quote does nothing.
    connect(scroll, &QuoteCardList::opened, this, [this, quoteAt](int row) {
        if (const std::optional<Quote> quote = quoteAt(row))
            openDetail(quote->id);
    });
    connect(scroll, &QuoteCardList::statusPressed, this, [this, quoteAt](int row) {
        if (const std::optional<Quote> quote = quoteAt(row))
            changeStatus(*quote);
    });
    connect(scroll, &QuoteCardList::deletePressed, this, [this, quoteAt](int row) {
        if (const std::optional<Quote> quote = quoteAt(row))
            confirmDelete(*quote);
    });
    // The pull wrapper, not the card list, becomes the body; cardList finds the list again inside
    // it.
    auto *pull = new PullToRefresh(scroll);
    pull->setColor(AppColors::primary);
    pull->setBackgroundColor(AppColors::surface);
    pull->setStrokeWidth(2.5);
    QPointer<QuotesScreen> self(this);
    // The refresh only invalidates the provider; the reload arrives through the subscription, and
    // because the key is unchanged the old cards stay until it does.
    pull->setOnRefresh([self]() -> QCoro::Task<> {
        if (self)
            self->invalidateCurrent();
        co_return;
    });
    return pull;
}

void QuotesScreen::changeStatus(const Quote &quote)
{
    QList<StatusChoice> choices;
    // The status choices come from quotes::statuses, which is a different list from the filter
    // chips, where "All" is an extra choice.
    for (const QuoteChoice &c : quotes::statuses())
        choices.append(StatusChoice{c.value, c.label});
    // Only the id is captured, so the callbacks do not depend on the quote reference staying
    // valid.
    const qint64 id = quote.id;
    QPointer<QuotesScreen> self(this);
    // The status flow is given the current status, a call that sends the update by id, and a
    // reload that runs when it completes.
    recordlist::startStatusChange(
        this, choices, quote.status, [id](const Json &body) { return ApiClient::instance().updateQuote(id, body); },
        [self] { self->invalidateCurrent(); });
}

void QuotesScreen::confirmDelete(const Quote &quote)
{
    const qint64 id = quote.id;
    QPointer<QuotesScreen> self(this);
    // The delete flow asks with the quote's title in the prompt, then deletes by id and reloads
    // the current key.
    recordlist::startDelete(this, QStringLiteral("Delete Quote"), QStringLiteral("Delete \"%1\"?").arg(quote.title),
                            [id] { return ApiClient::instance().deleteQuote(id); }, [self] { self->invalidateCurrent(); });
}

void QuotesScreen::openDetail(qint64 id)
{
    QPointer<QuotesScreen> self(this);
    async::spawn([self, id]() -> QCoro::Task<> {
        // The push is awaited until the detail screen is closed, so the reload below runs only
        // after the user comes back.
        QCoro::Task<QVariant> pushing = router::appRouter().push(new QuoteDetailScreen(id));
        co_await std::move(pushing);
        // The key current now: the search or the filter may have changed meanwhile.
        if (self)
            self->invalidateCurrent();
    });
}

void QuotesScreen::showCreate()
{
    QPointer<QuotesScreen> self(this);
    async::spawn([self]() -> QCoro::Task<> {
        // The check before asking avoids using a destroyed screen as the dialog's anchor.
        if (!self)
            co_return;
        QCoro::Task<std::optional<bool>> asking = QuoteFormDialog::ask(self.data());
        const std::optional<bool> created = co_await std::move(asking);
        // Only a confirmed creation, true, reloads the list; Cancel (false) and dismissal
        // (nullopt) leave it as it is.
        if (self && created == std::optional<bool>(true))
            self->invalidateCurrent();
    });
}
