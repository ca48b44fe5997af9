/*
 * Shows the staff list of feature requests for one pair of search text and status, each pair
 * cached as its own entry of a keyed async provider. Typing in the search field or choosing a
 * filter builds a new key, and select() drops the old subscription and watches the new one. Each
 * delivered value is stored and render() swaps the body for a loading, error, empty or card view.
 * A card's status menu sends the new status in a spawned task and, on success, invalidates only
 * the current pair's entry. Every popup and task callback holds the screen through a QPointer and
 * does nothing once the screen is gone.
 */
#include "screens/featurerequests/featurerequestsscreen.h"

#include "core/apiclient.h"
#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/controls/messagebar.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "platform/jsonlists.h"
#include "widgets/adminparts.h"
#include "widgets/choicepopup.h"
#include "widgets/liststateviews.h"
#include "widgets/pulltorefresh.h"
#include "widgets/rowlayout.h"
#include "widgets/styledlabel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHashFunctions>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The key of a cached list: the search text as typed and the chosen status.
struct FeatureRequestsKey {
    QString query;
    std::optional<QString> status;
    friend bool operator==(const FeatureRequestsKey &, const FeatureRequestsKey &) = default;
};

// has_value() is hashed as well as the text, so a missing status and an empty status string hash
// apart, just as operator== tells them apart.
size_t qHash(const FeatureRequestsKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.query, key.status.has_value(), key.status.value_or(QString()));
}

const state::FutureFamily<FeatureRequestList, FeatureRequestsKey> featureRequestsProvider{
    u"featureRequestsProvider"_s,
    [](state::Ref &, const FeatureRequestsKey &key) -> QCoro::Task<FeatureRequestList> {
        // An empty search is sent as no query at all rather than as an empty one.
        std::optional<QString> q;
        if (!key.query.isEmpty())
            q = key.query;
        const std::optional<QString> status = key.status;
        // The records are read while the reply is parsed (off the window's thread for a long
        // one) and kept as their text in the reply: the decoded list is never whole in memory,
        // and a long list costs about its reply.
        auto requests = json::keepRecords<FeatureRequest>("featureRequests", &FeatureRequest::fromJson);
        json::ListTakers takers{requests};
        QCoro::Task<Json> asking = ApiClient::instance().getFeatureRequests(q, status, std::move(takers));
        const Json reply = co_await std::move(asking);
        // The list was taken out of the reply as it was parsed; what is left says whether there
        // was one: a member `featureRequests` absent or null gives none.
        if (!json::optList(reply, "featureRequests"))
            co_return FeatureRequestList();
        co_return requests->records();
    },
};

// Paints a filled circle of 8 by 8 logical pixels; the pixmap is sized in device pixels, so at a
// ratio of 2 it is 16 by 16 and stays sharp.
QPixmap featureDot(const QColor &color)
{
    const qreal dpr = qApp->devicePixelRatio();
    QPixmap pm(QSize(8, 8) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(0, 0, 8, 8));
    return pm;
}

// With `accent`, set while a status filter is chosen, the border takes the primary color to show
// the list is filtered.
QString featureFaceStyle(bool accent)
{
    return u"QPushButton { background-color: %1; color: #ffffff; border: 1px solid %2; border-radius: 0px;"
           u" padding: 6px 10px; text-align: left; font-size: 13px; }"_s.arg(
               AppColors::css(AppColors::inputFill), AppColors::css(accent ? AppColors::primary : AppColors::border));
}

} // namespace

FeatureRequestsScreen::FeatureRequestsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"featureRequestsScreen"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    auto *header = new QWidget(this);
    header->setObjectName(u"featureHeader"_s);
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(u"#featureHeader { background-color: %1; border-bottom: 1px solid %2; }"_s.arg(
        AppColors::css(AppColors::background), AppColors::css(AppColors::border)));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(12);
    const adminparts::SearchField search =
        adminparts::searchField({u"featureSearch"_s, u"Search feature requests…"_s, 14, true}, header);
    m_search = search.edit;
    row->addWidget(search.frame, 1);
    // Every keystroke makes a new key, so each distinct text typed is its own cached list.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text;
        select();
    });
    m_filter = new QPushButton(header);
    m_filter->setObjectName(u"statusFilter"_s);
    m_filter->setToolTip(u"Filter by status"_s);
    m_filter->setIcon(Icons::icon(u"filter_list"_s, AppColors::white(0.54), 16));
    m_filter->setMaximumWidth(170);
    m_filter->setMinimumWidth(150);
    m_filter->setCursor(Qt::PointingHandCursor);
    connect(m_filter, &QPushButton::clicked, this, [this] { openFilterMenu(); });
    row->addWidget(m_filter);
    m_layout->addWidget(header);
    // The face is set before the first select() so the button shows "All statuses" from the start;
    // the first watch is for an empty query and no status.
    updateFilterFace();
    select();
}

void FeatureRequestsScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}

PullToRefresh *FeatureRequestsScreen::pullToRefresh() const { return qobject_cast<PullToRefresh *>(m_body.data()); }

void FeatureRequestsScreen::updateFilterFace()
{
    const QString label = m_status ? featurestatus::label(*m_status) : u"All statuses"_s;
    // The label is elided to 110 pixels before the arrow is added, so a long status name never
    // pushes the arrow out of the button; the whole label stays readable in the "label" property.
    m_filter->setText(m_filter->fontMetrics().elidedText(label, Qt::ElideRight, 110) + u"  ▾"_s);
    m_filter->setProperty("label", label);
    m_filter->setStyleSheet(featureFaceStyle(m_status.has_value()));
}

void FeatureRequestsScreen::setStatusFilter(std::optional<QString> status)
{
    m_status = std::move(status);
    updateFilterFace();
    select();
}

ChoicePopup *FeatureRequestsScreen::openFilterMenu()
{
    // Row 0 is "All statuses", and row i is featurestatus::all()[i - 1], the mapping the chosen
    // callback undoes.
    auto *popup = new ChoicePopup(m_filter);
    popup->setObjectName(u"statusFilterMenu"_s);
    popup->addText(u"All statuses"_s, !m_status ? AppColors::primaryLight : AppColors::white(), 48);
    for (const QString &s : featurestatus::all())
        popup->addText(featurestatus::label(s), m_status == s ? AppColors::primaryLight : AppColors::white(), 48);
    // The popup can outlive the screen, so the callback checks the screen still exists before it
    // changes the filter.
    QPointer<FeatureRequestsScreen> self(this);
    popup->setOnChosen([self](int index) {
        if (!self)
            return;
        if (index == 0)
            self->setStatusFilter(std::nullopt);
        else
            self->setStatusFilter(featurestatus::all().value(index - 1));
    });
    popup->popupBelow(m_filter);
    return popup;
}

void FeatureRequestsScreen::select()
{
    // Cancelled first, so a late value of the previous pair can no longer overwrite m_value and
    // redraw the screen.
    m_subscription.cancel();
    const FeatureRequestsKey key{m_query, m_status};
    m_subscription = Services::instance().container().watch(featureRequestsProvider(key), this,
                                                            [this](const state::AsyncValue<FeatureRequestList> &v) {
                                                                m_value = v;
                                                                render();
                                                            });
}

void FeatureRequestsScreen::refresh()
{
    // Invalidates only the entry of the pair now shown; lists cached for other texts or statuses
    // are left as they are.
    Services::instance().container().invalidate(featureRequestsProvider(FeatureRequestsKey{m_query, m_status}));
}

std::optional<FeatureCardList::Parts> FeatureRequestsScreen::card(qint64 id) const
{
    // Null cards mean no data is shown, which gives nothing for any id.
    return m_cards ? m_cards->shownParts(id) : std::nullopt;
}

void FeatureRequestsScreen::copyTitle(qint64 id)
{
    if (!m_cards)
        return;
    const int row = m_cards->rowOf(id);
    if (row < 0)
        return;
    // The whole title, however long.
    const std::optional<FeatureRequest> request = m_cards->requests().tryRead(row);
    if (!request)
        return;
    QApplication::clipboard()->setText(request->title);
    MessageBar::show(this, u"Title copied"_s, 4000);
}

void FeatureRequestsScreen::render()
{
    QWidget *view = nullptr;
    // Reset before each view is built, so m_cards is non-null only in the data state.
    m_cards = nullptr;
    if (m_value.isLoading()) {
        m_stateName = u"loading"_s;
        view = new ListLoadingView();
    } else if (m_value.hasError()) {
        m_stateName = u"error"_s;
        // An error that ends the session is handed over whole; any other is shown as text cut to
        // 2000 characters.
        if (errors::endsSession(m_value.error()))
            view = new ListErrorView(m_value.error());
        else
            view = new ListErrorView(rowlayout::cut(m_value.errorText(), 2000));
    } else if (m_value.value().isEmpty()) {
        m_stateName = u"empty"_s;
        view = adminparts::emptyNote(u"No feature requests found"_s, u"noFeatureRequests"_s);
    } else {
        m_stateName = u"data"_s;
        auto *cards = new FeatureCardList();
        cards->setRequests(m_value.value());
        connect(cards, &PaintedRowList::zonePressed, this, [this, cards](int row, int zone) {
            // The row is checked against the list's size because a press can report a row outside
            // it.
            if (row < 0 || row >= cards->requests().size())
                return;
            const qint64 id = cards->shownRequest(row).id;
            if (zone == FeatureCardList::StatusMenu)
                openStatusMenu(id);
            else if (zone == FeatureCardList::CopyTitle)
                copyTitle(id);
        });
        m_cards = cards;
        auto *scroll = cards;
        auto *pull = new PullToRefresh(scroll);
        pull->setColor(AppColors::primary);
        pull->setBackgroundColor(AppColors::surface);
        QPointer<FeatureRequestsScreen> self(this);
        // The refresh task holds the screen weakly, since a pull can end after the screen is
        // destroyed.
        pull->setOnRefresh([self]() -> QCoro::Task<> {
            if (self)
                self->refresh();
            co_return;
        });
        view = pull;
    }
    // Swaps the previous body out of the layout for the new view.
    adminparts::replaceBody(m_layout, m_body, view);
}

ChoicePopup *FeatureRequestsScreen::openStatusMenu(qint64 id)
{
    if (!m_cards || !m_value.valueOrNull())
        return nullptr;
    const int row = m_cards->rowOf(id);
    if (row < 0)
        return nullptr;
    // Read whole: the change is made to the request as the back end sent it.
    const std::optional<FeatureRequest> request = m_cards->requests().tryRead(row);
    // Scrolled first, so the anchor the popup opens below is the card in view.
    m_cards->scrollToRow(row);
    QWidget *anchor = m_cards->anchorFor(row);
    auto *popup = new ChoicePopup(anchor);
    popup->setObjectName(u"statusMenu"_s);
    // Entries follow featurestatus::all() in order, so a chosen index maps straight back to its
    // status.
    for (const QString &s : featurestatus::all()) {
        auto *entry = new QWidget();
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(14, 0, 14, 0);
        row->setSpacing(10);
        auto *dot = new QLabel(entry);
        dot->setPixmap(featureDot(featurestatus::color(s)));
        row->addWidget(dot);
        // The request's current status is drawn in the light primary color and marked with the
        // "current" property.
        const bool current = request->status == s;
        QLabel *text = styledlabel::styledLabel(featurestatus::label(s), current ? AppColors::primaryLight : AppColors::white(), 13,
                                   std::nullopt, entry);
        text->setObjectName(u"menuLabel"_s);
        entry->setProperty("current", current);
        row->addWidget(text, 1);
        popup->addEntry(entry, 48);
    }
    QPointer<FeatureRequestsScreen> self(this);
    // A copy of the request is captured, so the callback still holds the request as read here even
    // if the list is reloaded before a status is chosen.
    const FeatureRequest chosenFor = *request;
    popup->setOnChosen([self, chosenFor](int index) {
        if (self)
            self->updateStatus(chosenFor, featurestatus::all().value(index));
    });
    popup->popupBelow(anchor, 180);
    return popup;
}

void FeatureRequestsScreen::updateStatus(const FeatureRequest &request, const QString &newStatus)
{
    // Choosing the status the request already has sends nothing.
    if (newStatus == request.status)
        return;
    QPointer<FeatureRequestsScreen> self(this);
    const qint64 id = request.id;
    async::spawn([self, id, newStatus]() -> QCoro::Task<> {
        // The outcome is only recorded inside the try, and the screen is checked after the await,
        // because the screen may be destroyed while the request is in flight.
        QString failure;
        bool ok = false;
        try {
            co_await ApiClient::instance().updateFeatureRequestStatus(id, newStatus);
            ok = true;
        } catch (...) {
            failure = errors::errorText(std::current_exception());
        }
        if (!self)
            co_return;
        if (ok) {
            // The pair the screen shows now.
            self->refresh();
        } else {
            // A failure leaves the list as it is and shows the error for four seconds.
            MessageBar::show(self, u"Error: "_s + failure, 4000);
        }
    });
}
