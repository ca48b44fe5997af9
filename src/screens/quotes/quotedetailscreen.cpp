/*
 * Builds the quote editor: a read-only summary card of the loaded quote, two number helpers, and
 * the screen that loads, shows and saves the quote. The screen puts a loading ring, an error
 * label, the form and a session-ended view in one stacked layout, and `showState` picks the page.
 * Each load gets a generation number, so only the newest reply fills the form and rebuilds the
 * summary card. Saving checks the title, turns the form into one JSON body, sends it, and then
 * reloads. Both asynchronous paths hold the screen through a `QPointer` and stop if it was
 * destroyed while they waited.
 */
#include "screens/quotes/quotedetailscreen.h"

#include "core/controls/focusring.h"
#include "core/apiclient.h"
#include "core/controls/appprimarybutton.h"
#include "core/controls/messagebar.h"
#include "core/controls/progressring.h"
#include "core/providers/router_provider.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "screens/quotes/quotefields.h"
#include "screens/quotes/quoteviews.h"
#include "widgets/liststateviews.h"
#include "widgets/pageback.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The text fields in the order of the form and of the body.
const char *const quoteDetailTitle = "Title *";
// These two names are both the labels the fields are built with and the keys that `field()` and
// `buildBody` use to find them again, so a changed text changes both sides together.
const char *const quoteDetailNumberLabel = "Quote Number";

// The label shows plain text, so a quote title or value that contains markup appears as typed. The
// style sheet sets only the colour and clears the background and border.
QLabel *quoteDetailLabel(const QString &text, int px, const QColor &color, QWidget *parent,
                         QFont::Weight weight = QFont::Normal)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(weight);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(AppColors::css(color)));
    return l;
}

// The object name lets section headers be found apart from the other labels, which share the same
// helper.
QLabel *quoteDetailSection(const QString &text, QWidget *parent)
{
    auto *l = quoteDetailLabel(text, 14, AppColors::white(), parent, QFont::DemiBold);
    l->setObjectName(QStringLiteral("sectionTitle"));
    return l;
}

// Surrounding spaces are dropped, and a field holding only whitespace is sent as JSON null: "
// Acme " becomes "Acme", and "   " becomes null.
Json quoteDetailNullIfEmpty(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? Json(nullptr) : json::str(t);
}

// An empty field is sent as null. Text that is not a number makes `parseNum` throw, and the error
// passes up to the catch in `runSave` before any request is made.
Json quoteDetailNumber(const QString &text)
{
    const std::optional<double> v = quotes::parseNum(text);
    return v ? Json(*v) : Json(nullptr);
}

} // namespace

// ---- summary card -------------------------------------------------------------------------------

QuoteMetaCard::QuoteMetaCard(const Quote &quote, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("quoteMetaCard"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#quoteMetaCard { background-color: %1; border: 1px solid %2; }")
                      .arg(AppColors::css(AppColors::surface), AppColors::css(AppColors::border)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    auto *top = new QHBoxLayout();
    auto *title = quoteDetailLabel(quote.title, 16, AppColors::white(), this, QFont::Bold);
    title->setWordWrap(true);
    top->addWidget(title, 1);
    top->addWidget(new QuoteStatusChip(quote.status, 11, QFont::Bold, QMargins(10, 4, 10, 4), this), 0, Qt::AlignTop);
    column->addLayout(top);
    column->addSpacing(6);
    auto *tags = new QuoteTagsView(quotes::tags(quote), 6, 6, this);
    m_tags = tags->texts();
    column->addWidget(tags);
    column->addSpacing(11);

    auto *rows = new QGridLayout();
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setHorizontalSpacing(0);
    rows->setVerticalSpacing(6);
    rows->setColumnMinimumWidth(0, 110);
    rows->setColumnStretch(1, 1);
    // The customer line takes the first known value in this order: the linked customer's name,
    // then the client company, then the client name, and "—" when none is known.
    QString customer = QStringLiteral("—");
    if (quote.customer)
        customer = quote.customer->name;
    else if (quote.clientCompany)
        customer = *quote.clientCompany;
    else if (quote.clientName)
        customer = *quote.clientName;
    addRow(rows, QStringLiteral("Customer"), customer);
    addRow(rows, QStringLiteral("Created by"), quote.createdBy ? quote.createdBy->displayName() : QStringLiteral("—"));
    addRow(rows, QStringLiteral("One-shot total"), quotes::amountText(quote.oneShotTotal, quote.currency));
    // Deposit, Updated and Valid until are added only when the quote has them, so the card shows
    // from five to eight rows.
    if (quote.depositAmount)
        addRow(rows, QStringLiteral("Deposit"), quotes::amountText(quote.depositAmount->exact, quote.currency));
    addRow(rows, QStringLiteral("Items"), QString::number(quote.items.size()));
    addRow(rows, QStringLiteral("Created"), quotes::dateText(quote.createdAt));
    if (quote.updatedAt)
        addRow(rows, QStringLiteral("Updated"), quotes::dateText(*quote.updatedAt));
    if (quote.validUntil)
        addRow(rows, QStringLiteral("Valid until"), quotes::dateText(*quote.validUntil));
    column->addLayout(rows);
}

// The grid row is the number of rows added so far, so rows stack in call order. The cast expects
// the grid built in the constructor, which is the only caller. `m_rows` keeps each label and its
// shown text for `rowValue` and `rowLabels`.
void QuoteMetaCard::addRow(QLayout *layout, const QString &label, const QString &value)
{
    auto *grid = static_cast<QGridLayout *>(layout);
    const int r = int(m_rows.size());
    auto *l = quoteDetailLabel(label, 12, AppColors::white(0.54), this);
    l->setFixedWidth(110);
    auto *v = quoteDetailLabel(value, 12, AppColors::white(0.62), this);
    v->setWordWrap(true);
    v->setObjectName(QStringLiteral("metaValue"));
    grid->addWidget(l, r, 0, Qt::AlignTop);
    grid->addWidget(v, r, 1);
    m_rows.append({label, value});
}

// This returns the first row whose label matches. A row that was never added gives a null QString,
// while a shown row without data gives "—".
QString QuoteMetaCard::rowValue(const QString &label) const
{
    for (const auto &r : m_rows)
        if (r.first == label)
            return r.second;
    return QString();
}

QStringList QuoteMetaCard::rowLabels() const
{
    QStringList out;
    for (const auto &r : m_rows)
        out << r.first;
    return out;
}

// ---- numbers ------------------------------------------------------------------------------------

std::optional<double> quotes::parseNum(const QString &text)
{
    // A comma is read as a decimal point, so "12,5" reads as 12.5. Text that is empty after
    // trimming gives nullopt, and anything `decimal::read` rejects throws FormatError with the
    // trimmed text.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return std::nullopt;
    const auto reading = decimal::read(t);
    if (!reading)
        throw FormatError(QStringLiteral("Invalid double %1").arg(t));
    return reading->value;
}

// This uses the amount's exact value rather than a double, so the field shows the number as it was
// loaded.
QString quotes::fmtNum(const QuoteAmount &amount) { return amount.exact.toText(); }

// ---- screen -------------------------------------------------------------------------------------

QuoteDetailScreen::QuoteDetailScreen(qint64 id, QWidget *parent) : QWidget(parent), m_id(id)
{
    setObjectName(QStringLiteral("quoteDetailScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#quoteDetailScreen { background-color: %1; }").arg(AppColors::css(AppColors::background)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("quoteDetailBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#quoteDetailBar { background-color: %1; }").arg(AppColors::css(AppColors::surfaceAlt)));
    bar->setFixedHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 12, 0);
    row->setSpacing(8);
    const QString toolSheet = QStringLiteral("QToolButton { background: transparent; border: none; padding: 6px; }"
                                             "QToolButton:hover { background-color: %1; }")
                                  .arg(AppColors::css(AppColors::surfaceHover));
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("quoteBack"));
    m_back->setIcon(Icons::icon(QStringLiteral("arrow_back"), AppColors::white(), 22));
    m_back->setIconSize(QSize(22, 22));
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setStyleSheet(toolSheet);
    m_back->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_back);
    pageback::install(this, m_back);
    row->addWidget(quoteDetailLabel(QStringLiteral("Quote"), 16, AppColors::white(), bar, QFont::DemiBold), 1);
    m_reload = new QToolButton(bar);
    m_reload->setObjectName(QStringLiteral("quoteReload"));
    m_reload->setIcon(Icons::icon(QStringLiteral("refresh"), AppColors::white(), 20));
    m_reload->setIconSize(QSize(20, 20));
    m_reload->setToolTip(QStringLiteral("Reload"));
    m_reload->setAccessibleName(QStringLiteral("Reload"));
    m_reload->setStyleSheet(toolSheet);
    m_reload->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_reload);
    column->addWidget(bar);

    // The page order matters: 0 is the ring, 1 the error label, 2 the form and 3 the session-ended
    // view. `showState` selects the loading and form pages by these indices.
    auto *stackHost = new QWidget(this);
    m_stack = new QStackedLayout(stackHost);
    auto *ringHost = new QWidget(stackHost);
    auto *ringLayout = new QVBoxLayout(ringHost);
    m_ring = new ProgressRing(36, 4.0, AppColors::primary, ringHost);
    ringLayout->addWidget(m_ring, 0, Qt::AlignCenter);
    m_stack->addWidget(ringHost);
    m_error = quoteDetailLabel(QString(), 14, AppColors::white(0.54), stackHost);
    m_error->setObjectName(QStringLiteral("quoteDetailError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setContentsMargins(24, 24, 24, 24);
    m_stack->addWidget(m_error);
    // `buildForm` returns a scroll area without a parent, and adding it here gives it `stackHost`
    // as its parent.
    m_stack->addWidget(buildForm());
    m_sessionEnded = ListErrorView::sessionEnded(stackHost);
    m_stack->addWidget(m_sessionEnded);
    column->addWidget(stackHost, 1);

    // Back leaves the screen by popping the app router, not by closing the widget.
    connect(m_back, &QToolButton::clicked, this, [] { router::appRouter().pop(); });
    connect(m_reload, &QToolButton::clicked, this, [this] { reload(); });
    // The first load starts from the constructor, so the screen opens on the loading page.
    startLoad();
}

QWidget *QuoteDetailScreen::buildForm()
{
    m_scroll = new QScrollArea();
    m_scroll->setObjectName(QStringLiteral("quoteForm"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("quoteFormContent"));
    content->setStyleSheet(QStringLiteral("#quoteFormContent { background: transparent; }"));
    auto *col = new QVBoxLayout(content);
    // The large bottom margin keeps some empty space below the Save button when the form is
    // scrolled to its end.
    col->setContentsMargins(16, 16, 16, 100);
    col->setSpacing(0);
    m_metaHolder = new QWidget(content);
    auto *metaLayout = new QVBoxLayout(m_metaHolder);
    metaLayout->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_metaHolder);
    col->addSpacing(20);

    // Every field made here is added to `m_fields`, which is how `field()` finds it later. It is
    // placed in `into` when one is given, and otherwise straight into the column.
    auto addField = [&](const QString &label, int lines = 1, bool numeric = false, QLayout *into = nullptr) {
        auto *f = new QuoteTextField(label, lines, numeric, content);
        m_fields.append(f);
        if (into)
            into->addWidget(f);
        else
            col->addWidget(f);
        return f;
    };
    auto addPair = [&](QWidget *a, QWidget *b) {
        auto *pair = new QHBoxLayout();
        pair->setSpacing(12);
        pair->addWidget(a, 1);
        pair->addWidget(b, 1);
        col->addLayout(pair);
    };
    // Drop-downs are only created and registered here; the caller places them, here always in
    // pairs through `addPair`.
    auto dropdown = [&](const QString &caption, const QList<QuoteChoice> &choices) {
        auto *d = new QuoteDropdown(caption, choices, true, content);
        m_dropdowns.append(d);
        return d;
    };

    col->addWidget(quoteDetailSection(QStringLiteral("Details"), content));
    col->addSpacing(10);
    addField(QString::fromLatin1(quoteDetailTitle));
    addField(QString::fromLatin1(quoteDetailNumberLabel));
    addPair(dropdown(QStringLiteral("Status"), quotes::statuses()), dropdown(QStringLiteral("Type"), quotes::types()));
    addPair(dropdown(QStringLiteral("Language"), quotes::languages()),
            dropdown(QStringLiteral("Currency"), quotes::currencies()));
    col->addSpacing(18);
    col->addWidget(quoteDetailSection(QStringLiteral("Client"), content));
    col->addSpacing(10);
    addField(QStringLiteral("Client Name"));
    addField(QStringLiteral("Company"));
    addField(QStringLiteral("Address"), 2);
    col->addSpacing(18);
    col->addWidget(quoteDetailSection(QStringLiteral("Commercial"), content));
    col->addSpacing(10);
    // Discount and deposit are built outside `addField` so they can sit side by side. They are
    // registered in `m_fields` further down, after the content fields, and `field()` still finds
    // them by label.
    auto *discount = new QuoteTextField(QStringLiteral("Global Discount %"), 1, true, content);
    auto *deposit = new QuoteTextField(QStringLiteral("Deposit Amount"), 1, true, content);
    addPair(discount, deposit);
    m_validUntil = new QuoteValidUntilField(content);
    col->addWidget(m_validUntil);
    col->addSpacing(18);
    col->addWidget(quoteDetailSection(QStringLiteral("Content"), content));
    col->addSpacing(10);
    addField(QStringLiteral("Intro Text"), 3);
    addField(QStringLiteral("Technical Proposal"), 4);
    addField(QStringLiteral("Economic Notes"), 3);
    addField(QStringLiteral("Hosting Details"), 3);
    m_fields.append(discount);
    m_fields.append(deposit);
    col->addSpacing(24);
    m_save = new AppPrimaryButton(QStringLiteral("Save Changes"), [this] { save(); }, false, content);
    m_save->setObjectName(QStringLiteral("quoteSave"));
    m_save->setFixedHeight(46);
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_save->setIcon(QStringLiteral("save"), 18);
    m_save->setLabelWhileLoading(true);
    col->addWidget(m_save);
    col->addStretch(1);
    m_scroll->setWidget(content);
    m_scroll->viewport()->setAutoFillBackground(false);
    return m_scroll;
}

// A linear search by exact label that returns the first match or nullptr. Callers in this file use
// the result without a check, so every label they pass must match one built in `buildForm`.
QuoteTextField *QuoteDetailScreen::field(const QString &label) const
{
    for (QuoteTextField *f : m_fields)
        if (f->label() == label)
            return f;
    return nullptr;
}

QuoteDropdown *QuoteDetailScreen::dropdown(const QString &caption) const
{
    for (QuoteDropdown *d : m_dropdowns)
        if (d->caption() == caption)
            return d;
    return nullptr;
}

// When the last load ended the session, the text comes from `SessionEnded` and not from the hidden
// error label.
QString QuoteDetailScreen::errorText() const { return m_sessionEndShown ? SessionEnded().text() : m_error->text(); }

// "error" picks between the session-ended page and the error label, depending on the last failure.
// Any name other than "error" or "loading" shows the form page.
void QuoteDetailScreen::showState(const QString &name)
{
    m_stateName = name;
    if (name == QLatin1String("error"))
        m_stack->setCurrentWidget(m_sessionEndShown ? m_sessionEnded : static_cast<QWidget *>(m_error));
    else
        m_stack->setCurrentIndex(name == QLatin1String("loading") ? 0 : 2);
}

// Reload is turned off while saving, which matches the early return in `reload`, so a save cannot
// overlap a load that would refill the form.
void QuoteDetailScreen::setSaving(bool saving)
{
    m_saving = saving;
    focuskeep::setEnabled(m_reload, !saving);
    m_save->setLoading(saving);
    m_save->setLabel(saving ? QStringLiteral("Saving…") : QStringLiteral("Save Changes"));
}

// Clearing `m_filled` lets the next successful load fill the fields again. Without it, `hydrate`
// would keep the old values.
void QuoteDetailScreen::reload()
{
    if (m_saving)
        return;
    m_filled = false;
    startLoad();
}

void QuoteDetailScreen::startLoad()
{
    // Each load takes a new number. For example, two quick reloads get 1 and 2. If load 1 answers
    // after load 2, its result is dropped in `runLoad`.
    const int generation = ++m_generation;
    showState(QStringLiteral("loading"));
    // The task may start after the screen is gone, so it calls into the screen only while the
    // pointer is still set.
    QPointer<QuoteDetailScreen> self(this);
    async::spawn([self, generation]() -> QCoro::Task<> {
        if (self)
            co_await self->runLoad(generation);
    });
}

QCoro::Task<> QuoteDetailScreen::runLoad(int generation)
{
    // The screen can be destroyed while the request is waiting. `self` is checked first, so
    // `m_generation` is read only on a live object.
    QPointer<QuoteDetailScreen> self(this);
    std::optional<Quote> quote;
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> loading = ApiClient::instance().getQuote(m_id);
        const Json reply = co_await std::move(loading);
        quote = Quote::fromJson(reply);
    } catch (...) {
        failure = std::current_exception();
    }
    // A load that a newer one replaced neither fills the form nor shows.
    if (!self || generation != m_generation)
        co_return;
    if (failure) {
        m_error->setText(QStringLiteral("Error: ") + errors::errorText(failure));
        // The session flag is set before `showState`, because `showState` reads it to choose the
        // error page.
        m_sessionEndShown = errors::endsSession(failure);
        showState(QStringLiteral("error"));
        co_return;
    }
    // The fields are filled at most once per reload through `m_filled`, but the summary card is
    // rebuilt on every successful load. The old card is deleted later, after the new one has been
    // added.
    hydrate(*quote);
    if (m_meta)
        m_meta->deleteLater();
    m_meta = new QuoteMetaCard(*quote, m_metaHolder);
    m_metaHolder->layout()->addWidget(m_meta);
    showState(QStringLiteral("form"));
}

void QuoteDetailScreen::hydrate(const Quote &q)
{
    // This guard stops a second fill until `reload` clears the flag, so values the user is editing
    // are not overwritten.
    if (m_filled)
        return;
    m_filled = true;
    // A missing optional text shows as an empty field.
    const auto text = [](const std::optional<QString> &v) { return v.value_or(QString()); };
    field(QString::fromLatin1(quoteDetailTitle))->setText(q.title);
    field(QString::fromLatin1(quoteDetailNumberLabel))->setText(text(q.quoteNumber));
    field(QStringLiteral("Client Name"))->setText(text(q.clientName));
    field(QStringLiteral("Company"))->setText(text(q.clientCompany));
    field(QStringLiteral("Address"))->setText(text(q.clientAddress));
    field(QStringLiteral("Intro Text"))->setText(text(q.introText));
    field(QStringLiteral("Technical Proposal"))->setText(text(q.technicalProposal));
    field(QStringLiteral("Economic Notes"))->setText(text(q.economicNotes));
    field(QStringLiteral("Hosting Details"))->setText(text(q.hostingDetails));
    field(QStringLiteral("Global Discount %"))
        ->setText(q.globalDiscountPct ? quotes::fmtNum(*q.globalDiscountPct) : QString());
    field(QStringLiteral("Deposit Amount"))->setText(q.depositAmount ? quotes::fmtNum(*q.depositAmount) : QString());
    dropdown(QStringLiteral("Status"))->setValue(q.status);
    dropdown(QStringLiteral("Type"))->setValue(q.quoteType);
    dropdown(QStringLiteral("Language"))->setValue(q.language);
    dropdown(QStringLiteral("Currency"))->setValue(q.currency);
    // Only the loaded date is set on the value. The field works out what to show from that date.
    QuoteValidUntil valid;
    valid.loaded = q.validUntil;
    m_validUntil->setValue(valid);
}

// The title is sent trimmed as a string and never as null, since `runSave` has already refused an
// empty title. The other text fields become null when blank, and the two number fields may throw
// FormatError.
Json QuoteDetailScreen::buildBody() const
{
    Json body = Json::object();
    body["title"] = json::str(field(QString::fromLatin1(quoteDetailTitle))->text().trimmed());
    // Each pair holds a JSON key and the label of the field that supplies its value.
    const std::pair<const char *, const char *> texts[] = {
        {"quoteNumber", quoteDetailNumberLabel},    {"clientName", "Client Name"},
        {"clientCompany", "Company"},          {"clientAddress", "Address"},
        {"introText", "Intro Text"},           {"technicalProposal", "Technical Proposal"},
        {"economicNotes", "Economic Notes"},   {"hostingDetails", "Hosting Details"},
    };
    for (const auto &[key, label] : texts)
        body[key] = quoteDetailNullIfEmpty(field(QString::fromLatin1(label))->text());
    body["status"] = json::str(dropdown(QStringLiteral("Status"))->value());
    body["quoteType"] = json::str(dropdown(QStringLiteral("Type"))->value());
    body["language"] = json::str(dropdown(QStringLiteral("Language"))->value());
    body["currency"] = json::str(dropdown(QStringLiteral("Currency"))->value());
    body["globalDiscountPct"] = quoteDetailNumber(field(QStringLiteral("Global Discount %"))->text());
    body["depositAmount"] = quoteDetailNumber(field(QStringLiteral("Deposit Amount"))->text());
    body["validUntil"] = m_validUntil->value().toJson();
    return body;
}

void QuoteDetailScreen::save()
{
    // A second press while a save is running does nothing. The flag is set inside `runSave`, after
    // the title check.
    if (m_saving)
        return;
    QPointer<QuoteDetailScreen> self(this);
    async::spawn([self]() -> QCoro::Task<> {
        if (self)
            co_await self->runSave();
    });
}

QCoro::Task<> QuoteDetailScreen::runSave()
{
    // An empty title is refused before `setSaving`, so the form never enters the saving state for
    // it and the message stays for four seconds.
    if (field(QString::fromLatin1(quoteDetailTitle))->text().trimmed().isEmpty()) {
        MessageBar::show(this, QStringLiteral("Title is required"), 4000);
        co_return;
    }
    QPointer<QuoteDetailScreen> self(this);
    setSaving(true);
    std::exception_ptr failure;
    try {
        // A number field that is still no number stops here, before any request.
        Json body = buildBody();
        QCoro::Task<Json> updating = ApiClient::instance().updateQuote(m_id, std::move(body));
        co_await std::move(updating);
    } catch (...) {
        failure = std::current_exception();
    }
    // The screen may have been destroyed during the request, and then no member may be touched.
    if (!self)
        co_return;
    // Saving ends before either message, so the button and Reload work again after a failure too.
    setSaving(false);
    if (failure) {
        MessageBar::show(this, QStringLiteral("Error: ") + errors::errorText(failure));
        co_return;
    }
    MessageBar::show(this, QStringLiteral("Quote saved"), 4000);
    // `m_saving` is already false here, so this reload goes ahead and refills the form and the
    // summary card with the saved quote from the server.
    reload();
}
