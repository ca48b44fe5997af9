// The contact form at the end of the home page's contact section.
#include "screens/marketing/homescreen.h"

#include "core/controls/applabel.h"
#include "core/controls/appprimarybutton.h"
#include "core/controls/apptextfield.h"
#include "core/controls/iconview.h"
#include "core/providers/marketing_providers.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "models/marketingcopy.h"
#include "screens/marketing/marketingparts.h"
#include "platform/async.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace marketing {

namespace {
// Stacks a caption 6 px above its field in a margin-free box, so every field lines up with the
// form column's own edges; the box belongs to parent and the layout moves the field into it.
QWidget *contactField(const QString &label, AppTextField *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *caption = new AppLabel(label, box);
    caption->names(field);
    column->addWidget(caption);
    column->addWidget(field);
    return box;
}
} // namespace

ContactForm::ContactForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("contactForm"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 6, 0, 0);
    m_formBox = new MkCard(14, solid([] { return AppColors::surface; }), [] { return AppColors::borderSubtle; }, this);
    auto *column = new QVBoxLayout(m_formBox);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);

    m_first = new AppTextField({Mk::fName(), InputKind::Text, false, 1, std::nullopt}, m_formBox);
    m_first->setObjectName(QStringLiteral("firstName"));
    m_last = new AppTextField({Mk::fLastName(), InputKind::Text, false, 1, std::nullopt}, m_formBox);
    m_last->setObjectName(QStringLiteral("lastName"));
    m_email = new AppTextField({QStringLiteral("nome@azienda.it"), InputKind::Email, false, 1, std::nullopt}, m_formBox);
    m_email->setObjectName(QStringLiteral("email"));
    m_message = new AppTextField({Mk::fMessage(), InputKind::Multiline, false, 4, std::nullopt}, m_formBox);
    m_message->setObjectName(QStringLiteral("message"));

    // First and last name share one row, each stretched by 1, so each takes half the width, while
    // email and message below span the whole column.
    auto *names = new QHBoxLayout();
    names->setSpacing(10);
    names->addWidget(contactField(Mk::fName(), m_first, m_formBox), 1);
    names->addWidget(contactField(Mk::fLastName(), m_last, m_formBox), 1);
    column->addLayout(names);
    column->addWidget(contactField(Mk::fEmail(), m_email, m_formBox));
    column->addWidget(contactField(Mk::fMessage(), m_message, m_formBox));

    // The error row is hidden until setError gets non-empty text; the icon sits at the top so it
    // stays beside the first line when the message wraps.
    m_errorRow = new QWidget(m_formBox);
    auto *errorLine = new QHBoxLayout(m_errorRow);
    errorLine->setContentsMargins(0, 0, 0, 0);
    errorLine->setSpacing(6);
    errorLine->addWidget(new IconView(QStringLiteral("error_outline"), AppColors::redAccent(), 15, m_errorRow), 0, Qt::AlignTop);
    m_errorLabel = mkWrapLabel(QString(), AppColors::redAccent(), 12, QFont::Normal, m_errorRow);
    m_errorLabel->setObjectName(QStringLiteral("contactError"));
    errorLine->addWidget(m_errorLabel, 1);
    m_errorRow->hide();
    column->addWidget(m_errorRow);

    m_send = new AppPrimaryButton(Mk::fSend(), [this] { submit(); }, false, m_formBox);
    m_send->setObjectName(QStringLiteral("contactSend"));
    // As wide as the form's column, like the fields above it.
    m_send->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_send);
    outer->addWidget(m_formBox);
}

// An empty text both clears the message and hides the whole row, so no blank gap stays under the
// fields.
void ContactForm::setError(const QString &text)
{
    m_error = text;
    m_errorLabel->setText(text);
    m_errorRow->setVisible(!text.isEmpty());
}

void ContactForm::submit()
{
    // A press while a message is on its way sends nothing: it would go twice.
    if (m_sending || m_sent)
        return;
    // Trimming first makes a field of only spaces count as empty, and sends the values without
    // their outer blanks.
    const QString first = m_first->text().trimmed();
    const QString last = m_last->text().trimmed();
    const QString email = m_email->text().trimmed();
    const QString message = m_message->text().trimmed();
    // The required check runs before the email check, so one missing field shows only the required
    // message, whatever the email holds.
    if (first.isEmpty() || last.isEmpty() || email.isEmpty() || message.isEmpty()) {
        setError(Mk::fRequired());
        return;
    }
    // Only asks for an '@' and a '.' anywhere: "a@b" fails for lack of a dot, while "a.b@c"
    // passes.
    if (!email.contains(u'@') || !email.contains(u'.')) {
        setError(Mk::fInvalidEmail());
        return;
    }
    // The flag is set before the request starts, so a second press during the wait returns at the
    // guard above; any old error is cleared.
    m_sending = true;
    m_send->setLoading(true);
    setError(QString());
    // Passes a guarded pointer, because the form may be destroyed while the request is still
    // awaited.
    runSubmit(QPointer<ContactForm>(this), email, first, last, message);
}

// The texts are taken by value, so the coroutine keeps its own copies after submit has returned.
QCoro::Task<> ContactForm::runSubmit(QPointer<ContactForm> self, QString email, QString first, QString last,
                                     QString message)
{
    bool ok = false;
    try {
        auto repo = Services::instance().container().read(marketingRepositoryProvider);
        co_await repo->submitContact(std::move(email), std::move(first), std::move(last), std::move(message));
        ok = true;
    } catch (...) {
        ok = false; // the error's own text, also the server's, is never shown
    }
    // If the form is gone when the request ends, nothing of it is touched.
    if (!self)
        co_return;
    // The button leaves its loading state on both outcomes; after a failure the form stays open,
    // so the user can press send again.
    self->m_sending = false;
    self->m_send->setLoading(false);
    if (ok)
        self->showSent();
    else
        self->setError(Mk::fError());
}

// Setting m_sent makes every later submit return at once; the form card is hidden and the notice
// card is added below it in the outer layout.
void ContactForm::showSent()
{
    m_sent = true;
    m_formBox->hide();
    m_notice = new MkCard(12, solid([] { return AppColors::withOpacity(AppColors::primary, 0.08); }),
                          [] { return AppColors::withOpacity(AppColors::primary, 0.30); }, this);
    m_notice->setObjectName(QStringLiteral("contactSent"));
    auto *row = new QHBoxLayout(m_notice);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(10);
    row->addWidget(new IconView(QStringLiteral("check_circle"), AppColors::primary, 22, m_notice), 0, Qt::AlignTop);
    row->addWidget(mkWrapLabel(Mk::fSent(), lightText(), 13.5, QFont::Normal, m_notice), 1);
    layout()->addWidget(m_notice);
}

} // namespace marketing
