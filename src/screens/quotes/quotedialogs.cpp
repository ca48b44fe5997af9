/*
 * Builds the modal "New Quote" form and sends what it holds to the API. The constructor stacks a
 * title, a scrolled column of three text fields with a type and language row, and Cancel and
 * Create buttons. Create calls submit, which spawns runSubmit on the async runner. runSubmit
 * builds the JSON body, awaits ApiClient::createQuote, and then either closes the dialog with
 * Accepted or shows the error in a MessageBar. m_saving blocks a second submit while a request is
 * running, and ask maps the dialog's result code to true, false or nullopt.
 */
#include "screens/quotes/quotedialogs.h"

#include "core/apiclient.h"
#include "core/controls/appprimarybutton.h"
#include "core/controls/messagebar.h"
#include "core/theme/appcolors.h"
#include "models/quote.h"
#include "platform/async.h"
#include "screens/quotes/quotefields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

namespace {

// The object name "dialogTitle" lets stylesheets and lookups find this label.
QLabel *quoteDialogTitle(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("dialogTitle"));
    QFont f = l->font();
    f.setPixelSize(18);
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    return l;
}

// Returns nullopt when nothing but whitespace remains: "  " gives nullopt and " Acme " gives
// "Acme".
std::optional<QString> quoteDialogTrimmedOrNone(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// An optional client field becomes a JSON string when present and a JSON null when absent, so a
// blank field is sent as null rather than "".
Json quoteDialogTextOrNull(const std::optional<QString> &text) { return text ? json::str(*text) : Json(nullptr); }

} // namespace

QuoteFormDialog::QuoteFormDialog(QWidget *anchor) : OverlayDialog(anchor, 448)
{
    setObjectName(QStringLiteral("quoteFormDialog"));
    boxLayout()->addWidget(quoteDialogTitle(QStringLiteral("New Quote"), box()));
    boxLayout()->addSpacing(16);

    auto *scroll = new QScrollArea(box());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The content widget starts without a parent; setWidget further down hands it to the scroll
    // area, which then owns it.
    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title = new QuoteTextField(QStringLiteral("Title *"), 1, false, content);
    m_clientName = new QuoteTextField(QStringLiteral("Client Name"), 1, false, content);
    m_company = new QuoteTextField(QStringLiteral("Company"), 1, false, content);
    column->addWidget(m_title);
    column->addWidget(m_clientName);
    column->addWidget(m_company);
    column->addSpacing(4);
    auto *row = new QHBoxLayout();
    row->setSpacing(0);
    m_type = new QuoteDropdown(QStringLiteral("Type:"), quotes::types(), false, content);
    m_language = new QuoteDropdown(QStringLiteral("Lang:"), quotes::languages(), false, content);
    row->addWidget(m_type);
    row->addStretch(1);
    row->addWidget(m_language);
    column->addLayout(row);
    scroll->setWidget(content);
    // The minimum height follows the fields but is capped at 360 pixels: a content hint of 250
    // gives 250, while a hint of 500 gives 360 and the column scrolls.
    scroll->setMinimumHeight(std::min(content->sizeHint().height(), 360));
    boxLayout()->addWidget(scroll, 1);
    boxLayout()->addSpacing(20);

    auto *actions = new QHBoxLayout();
    actions->setSpacing(8);
    actions->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), box());
    m_cancel->setObjectName(QStringLiteral("quoteFormCancel"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    // The primary button's callback is the only path to submit from the UI; its loading state is
    // driven by setSaving.
    m_create = new AppPrimaryButton(QStringLiteral("Create"), [this] { submit(); }, false, box());
    m_create->setObjectName(QStringLiteral("quoteFormCreate"));
    actions->addWidget(m_cancel);
    actions->addWidget(m_create);
    boxLayout()->addLayout(actions);
    // Rejected is the code that ask turns into false.
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void QuoteFormDialog::setSaving(bool saving)
{
    // The flag and the button's loading look are always changed together here, so the button shows
    // exactly when a submit is blocked.
    m_saving = saving;
    m_create->setLoading(saving);
}

void QuoteFormDialog::submit()
{
    // A press while a create request is still running is ignored, so one form cannot create two
    // quotes.
    if (m_saving)
        return;
    // The task may start after the dialog is gone; the QPointer turns that case into a no-op.
    QPointer<QuoteFormDialog> self(this);
    async::spawn([self]() -> QCoro::Task<> {
        if (self)
            co_await self->runSubmit();
    });
}

QCoro::Task<> QuoteFormDialog::runSubmit()
{
    const QString title = m_title->text().trimmed();
    // An empty title returns before setSaving, so nothing is sent, no message appears and Create
    // stays usable.
    if (title.isEmpty())
        co_return;
    // This is taken before the await, because the dialog may be dismissed and destroyed while the
    // request runs.
    QPointer<QuoteFormDialog> self(this);
    setSaving(true);
    Json body = Json::object();
    body["title"] = json::str(title);
    body["clientName"] = quoteDialogTextOrNull(quoteDialogTrimmedOrNone(m_clientName->text()));
    body["clientCompany"] = quoteDialogTextOrNull(quoteDialogTrimmedOrNone(m_company->text()));
    body["quoteType"] = json::str(m_type->value());
    body["language"] = json::str(m_language->value());
    // The exception is only stored inside the catch, so the check on self below runs first
    // whichever way the request ended.
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> creating = ApiClient::instance().createQuote(std::move(body));
        co_await std::move(creating);
    } catch (...) {
        failure = std::current_exception();
    }
    // If the dialog was destroyed or hidden meanwhile, the outcome is dropped without touching it.
    if (!self || !self->isVisible())
        co_return;
    setSaving(false);
    if (!failure) {
        done(QDialog::Accepted);
        co_return;
    }
    // On failure the dialog stays open with the fields intact, so the user can retry.
    MessageBar::show(this, QStringLiteral("Error: ") + errors::errorText(failure));
}

QCoro::Task<std::optional<bool>> QuoteFormDialog::ask(QWidget *anchor)
{
    // Without an anchor nothing is shown and the caller gets nullopt.
    if (!anchor)
        co_return std::nullopt;
    QCoro::Task<int> running = OverlayDialog::run(QPointer<OverlayDialog>(new QuoteFormDialog(anchor)));
    const int code = co_await std::move(running);
    if (code == QDialog::Accepted)
        co_return true;
    if (code == QDialog::Rejected)
        co_return false;
    // Any code other than Accepted or Rejected, such as a dismissal, ends as nullopt.
    co_return std::nullopt;
}
