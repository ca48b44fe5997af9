/*
 * Builds the two-step sign-in card: an email step that requests a code, and a code step that
 * verifies it, logs in through the auth provider and routes to the ticket list. The state lives in
 * m_codeSent, m_loading and m_error, and every change goes through render(), which picks the page,
 * the button label and action, and the error banner. Both requests go through submit(), which
 * refuses while loading and routes a thrown error to fail(). A step change replays a
 * slide-and-fade entrance through m_stepCtrl and applyStep, and the card fades in once on first
 * show.
 */
#include "screens/login/loginscreen.h"

#include "core/apiclient.h"
#include "core/appconfig.h"
#include "core/controls/appprimarybutton.h"
#include "core/controls/apptextfield.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/assets.h"
#include "core/theme/curves.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "platform/json.h"
#include "screens/login/loginviews.h"
#include "widgets/styledlabel.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadialGradient>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

// The card's widest width and its inner padding in pixels; the card's size hint asks for
// cardWidth.
constexpr int cardWidth = 380;
constexpr int cardPadding = 28;

// The card: the surface colour with a one-pixel border, square corners, at most 380 wide.
class LoginCard : public QWidget {
public:
    // Height-for-width is enabled so the parent layout can ask how tall the card must be at the
    // width it gets.
    explicit LoginCard(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"loginCard"_s);
        setMaximumWidth(cardWidth);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override
    {
        // The height comes from the layout at the full card width; without a layout the card asks
        // for zero height.
        return {cardWidth, layout() ? layout()->totalHeightForWidth(cardWidth) : 0};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::surface);
        p.setPen(QPen(AppColors::border, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

// The mark drawn centred in a square box.
class LogoMark : public QWidget {
public:
    LogoMark(int size, QWidget *parent) : QWidget(parent) { setFixedSize(size, size); }

protected:
    // Scales the SVG's natural size to fit the box while keeping its aspect ratio, renders it at
    // the device pixel ratio and centres the result. Nothing is drawn if the SVG reports no size.
    // Example: a 100×50 SVG in the 36 box gets scale min(0.36, 0.72) = 0.36, so w = 36.
    void paintEvent(QPaintEvent *) override
    {
        const QSizeF natural = Icons::svgSize(assets::logoNoText());
        if (natural.isEmpty())
            return;
        const qreal scale = std::min(width() / natural.width(), height() / natural.height());
        const int w = int(natural.width() * scale);
        const QPixmap pix = Icons::svg(assets::logoNoText(), w, devicePixelRatioF());
        const QSizeF drawn = pix.deviceIndependentSize();
        QPainter p(this);
        p.drawPixmap(QPointF((width() - drawn.width()) / 2.0, (height() - drawn.height()) / 2.0), pix);
    }
};

QWidget *headerRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    h->addWidget(new LogoMark(36, row), 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(2);
    QLabel *brand = styledlabel::styledLabel(u"Velgrun"_s, AppColors::white(), 16, QFont::Bold, row);
    brand->setObjectName(u"brandName"_s);
    names->addWidget(brand);
    QLabel *subtitle = styledlabel::styledLabel(u"Area riservata"_s, AppColors::white(0.5), 12, QFont::Normal, row);
    subtitle->setObjectName(u"brandSubtitle"_s);
    names->addWidget(subtitle);
    h->addLayout(names, 1);
    return row;
}

// A 1-pixel rule painted by the style sheet, which needs WA_StyledBackground on a plain QWidget.
QWidget *cardDivider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(false);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(u"background: %1;"_s.arg(AppColors::css(AppColors::border)));
    return line;
}

// An example work address of the agency's own domain.
QString emailHint()
{
    // Uses the configured site domain when services exist and the domain is not blank; otherwise a
    // fixed fallback domain.
    QString domain = Services::hasInstance() ? Services::instance().config().siteDomain.trimmed() : QString();
    if (domain.isEmpty())
        domain = u"velgrun.com"_s;
    return u"name@"_s + domain;
}

} // namespace

LoginScreen::LoginScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"loginScreen"_s);
    // Ease-out-cubic for the slide, ease-out for the fade.
    m_slideIn = curves::cubic(0.215, 0.61, 0.355, 1.0);
    m_fadeIn = curves::easeOut();

    auto *page = new QGridLayout(this);
    page->setContentsMargins(24, 24, 24, 24);

    m_card = new LoginCard(this);
    page->addWidget(m_card, 0, 0, Qt::AlignCenter);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(0);

    column->addWidget(headerRow(m_card));
    column->addSpacing(22);
    column->addWidget(cardDivider(m_card));
    column->addSpacing(22);

    m_indicator = new login::StepIndicator(m_card);
    m_indicator->setObjectName(u"stepIndicator"_s);
    column->addWidget(m_indicator, 0, Qt::AlignHCenter);
    column->addSpacing(18);

    m_stepHost = new login::AnimatedHeight(280, curves::easeInOut(), m_card);
    m_stepHost->setObjectName(u"stepView"_s);
    m_emailStep = new login::EmailStep(emailHint());
    m_codeStep = new login::CodeStep();
    m_stepHost->addPage(m_emailStep);
    m_stepHost->addPage(m_codeStep);
    m_emailCtrl = m_emailStep->field();
    m_codeCtrl = m_codeStep->field();
    column->addWidget(m_stepHost);
    column->addSpacing(24);

    m_button = new AppPrimaryButton(u"Send code"_s, {}, false, m_card);
    m_button->setObjectName(u"primaryButton"_s);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_button);

    m_bannerHost = new login::AnimatedHeight(200, curves::easeInOut(), m_card);
    m_bannerHost->setObjectName(u"errorBannerBox"_s);
    m_bannerPage = new QWidget;
    auto *bannerColumn = new QVBoxLayout(m_bannerPage);
    bannerColumn->setContentsMargins(0, 16, 0, 0);
    m_banner = new login::ErrorBanner(m_bannerPage);
    bannerColumn->addWidget(m_banner);
    m_bannerHost->addPage(m_bannerPage);
    column->addWidget(m_bannerHost);

    // Enter in either field submits the request of its step; the main button's action is bound in
    // render().
    connect(m_emailCtrl, &AppTextField::submitted, this, [this] { submit(&LoginScreen::requestCode); });
    connect(m_codeCtrl, &AppTextField::submitted, this, [this] { submit(&LoginScreen::verifyCode); });
    connect(m_codeStep->backButton(), &QPushButton::clicked, this, [this] { back(); });

    // The step's entrance: created at its end, so the first step shows without animation.
    m_stepCtrl = new QVariantAnimation(this);
    m_stepCtrl->setDuration(320);
    m_stepCtrl->setStartValue(0.0);
    m_stepCtrl->setEndValue(1.0);
    connect(m_stepCtrl, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { applyStep(v.toDouble()); });

    // The first page starts at the animation's end value, so it appears without a slide or fade.
    // Focus given to the screen goes to the email line edit.
    m_stepHost->setCurrent(m_emailStep);
    applyStep(1.0);
    render();
    setFocusProxy(m_emailCtrl->lineEdit());
}

LoginScreen::~LoginScreen() = default;

// Trimmed and lower-cased, the same form for both requests.
QString LoginScreen::email() const { return m_emailCtrl->text().trimmed().toLower(); }

// Drops the call while a request is loading, so repeated presses or Enter keys start nothing. The
// error handler holds a QPointer and calls fail() only while the screen exists.
void LoginScreen::submit(QCoro::Task<> (LoginScreen::*action)())
{
    if (m_loading)
        return;
    async::spawn([this, action]() -> QCoro::Task<> { return (this->*action)(); },
                 [self = QPointer<LoginScreen>(this)](std::exception_ptr error) {
                     if (self)
                         self->fail(error);
                 });
}

// With a validation message, shows it in the banner and returns false without sending anything.
// Otherwise it turns loading on, clears the error and returns true.
bool LoginScreen::startRequest(const std::optional<QString> &invalid)
{
    if (invalid) {
        m_error = invalid;
        render();
        return false;
    }
    m_loading = true;
    m_error.reset();
    render();
    return true;
}

// A failure of either request reaches fail() through submit().
QCoro::Task<> LoginScreen::requestCode()
{
    QPointer<LoginScreen> self(this);
    const QString address = email();
    std::optional<QString> invalid;
    // The only local check is an @: "a@b" passes and "ab" does not.
    if (!address.contains(u'@'))
        invalid = u"Enter a valid email address"_s;
    if (!startRequest(invalid))
        co_return;
    // An exception from the request escapes the coroutine to submit's handler, and fail() then
    // ends loading.
    co_await ApiClient::instance().requestLoginCode(address);
    if (!self)
        co_return;
    // On success it moves to the code step, ends loading, replays the entrance and then focuses
    // the code field.
    m_codeSent = true;
    m_loading = false;
    render();
    restartStep();
    m_codeCtrl->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> LoginScreen::verifyCode()
{
    QPointer<LoginScreen> self(this);
    const QString address = email();
    const QString code = m_codeCtrl->text().trimmed();
    std::optional<QString> invalid;
    // Only the length is checked locally: exactly 6 characters after trimming.
    if (code.size() != 6)
        invalid = u"Enter the 6-digit code from your email"_s;
    if (!startRequest(invalid))
        co_return;
    const Json reply = co_await ApiClient::instance().verifyLoginCode(address, code);
    if (!self)
        co_return;
    // A missing token or a user that is not an object throws, and submit turns that into the error
    // banner.
    const QString token = json::reqString(reply, "token");
    const Json *user = json::optObject(reply, "user");
    if (!user)
        throw TypeError(u"user: expected an object, got null"_s);
    const Json userMap = *user;
    state::Container &container = Services::instance().container();
    co_await container.notifier(authProvider).login(token, userMap);
    if (!self)
        co_return;
    // Whatever the role: the ticket list. The screen is being left, so loading stays on.
    router::appRouter().go(Location(u"/tickets"_s));
}

// Returns to the email step. It clears the error and the typed code but keeps the email, replays
// the entrance and focuses the email field.
void LoginScreen::back()
{
    m_codeSent = false;
    m_error.reset();
    m_codeCtrl->clear();
    render();
    restartStep();
    m_emailCtrl->setFocus(Qt::OtherFocusReason);
}

// An ApiException shows its own message, fitted; any other error is prefixed with "Error: ".
// Either way loading ends and the banner shows the text.
void LoginScreen::fail(std::exception_ptr error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        text = errors::fitted(e.message);
    } catch (...) {
        text = u"Error: "_s + errors::errorText(std::current_exception());
    }
    m_loading = false;
    m_error = text;
    render();
}

// Rebuilds the view from the state. The banner text is set only when there is an error; with no
// error the host's page is set to nullptr and the last text is left in place.
void LoginScreen::render()
{
    m_indicator->setStep(m_codeSent ? 1 : 0);
    if (m_codeSent)
        m_codeStep->setEmail(m_emailCtrl->text().trimmed());
    m_stepHost->setCurrent(m_codeSent ? static_cast<QWidget *>(m_codeStep) : m_emailStep);
    if (m_codeSent) {
        m_button->setLabel(u"Sign in"_s);
        // The button action is re-bound on each render, so in both branches it submits the request
        // of the step shown.
        m_button->setOnPressed([this] { submit(&LoginScreen::verifyCode); });
    } else {
        m_button->setLabel(u"Send code"_s);
        m_button->setOnPressed([this] { submit(&LoginScreen::requestCode); });
    }
    m_button->setLoading(m_loading);
    if (m_error)
        m_banner->setMessage(*m_error);
    m_bannerHost->setCurrent(m_error ? m_bannerPage : nullptr);
}

// Jumps to value 0 before starting, so the page begins offset and faded even if the previous run
// stopped partway.
void LoginScreen::restartStep()
{
    m_stepCtrl->stop();
    applyStep(0.0);
    m_stepCtrl->start();
}

void LoginScreen::applyStep(qreal value)
{
    m_stepValue = value;
    // Example: at value 0 the page is offset by 0.08 of the host's width, 25.92 pixels for a
    // 324-wide host; at value 1 the offset is 0.
    const qreal slide = 0.08 * (1.0 - m_slideIn.valueForProgress(value));
    m_stepHost->setPageOffset(slide * m_stepHost->width(), m_fadeIn.valueForProgress(value));
}

void LoginScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show sets up the focus and the fade; later shows stop here.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The e-mail field takes the keyboard as soon as the page is up.
    QTimer::singleShot(0, this, [this] {
        // Deferred by one turn of the event loop so the widget is on screen first. Skipped if the
        // code step is already showing.
        if (isVisible() && !m_codeCtrl->isVisible())
            m_emailCtrl->setFocus(Qt::OtherFocusReason);
    });
    // The card fades in the first time the page is shown.
    m_cardFade = new QGraphicsOpacityEffect(m_card);
    m_cardFade->setOpacity(0.0);
    m_card->setGraphicsEffect(m_cardFade);
    auto *fade = new QVariantAnimation(this);
    fade->setDuration(400);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(curves::easeOut());
    // The lambda uses the effect as its context, so the connection ends when the effect is
    // deleted.
    connect(fade, &QVariantAnimation::valueChanged, m_cardFade,
            [effect = m_cardFade](const QVariant &v) { effect->setOpacity(v.toDouble()); });
    // Removes the effect when the fade ends, so later painting of the card no longer passes
    // through an opacity effect.
    connect(fade, &QVariantAnimation::finished, this, [this] {
        m_card->setGraphicsEffect(nullptr); // deletes the effect
        m_cardFade = nullptr;
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void LoginScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
    // A faint glow of the accent towards the top of the page.
    const QPointF centre(width() / 2.0, 0.0);
    // The radius is three quarters of the larger side, e.g. 960 on a 1280×800 page, fading from 9%
    // accent at the top centre to transparent.
    const qreal radius = std::max<qreal>(width(), height()) * 0.75;
    QRadialGradient glow(centre, radius);
    QColor inner = AppColors::withOpacity(AppColors::primary, 0.09);
    QColor outer = inner;
    outer.setAlpha(0);
    glow.setColorAt(0.0, inner);
    glow.setColorAt(1.0, outer);
    p.fillRect(rect(), glow);
}
