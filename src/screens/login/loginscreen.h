#pragma once
// The sign-in page at /login: a work e-mail address, then the six-digit code mailed to it. The code
// buys the session token; the session is then established and the ticket list opened.
#include <QCoroTask>
#include <QEasingCurve>
#include <QWidget>
#include <optional>

class AppPrimaryButton;
class AppTextField;
class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace login {
class AnimatedHeight;
class CodeStep;
class EmailStep;
class ErrorBanner;
class StepIndicator;
} // namespace login

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget *parent = nullptr);
    ~LoginScreen() override;

    // false: the e-mail step is shown; true: the code step.
    bool isCodeSent() const { return m_codeSent; }
    // A sign-in request is in flight.
    bool isLoading() const { return m_loading; }
    // The text of the error banner; none while no banner is shown.
    std::optional<QString> error() const { return m_error; }
    // Where the entrance of the current step stands, 0 (just begun) to 1 (in place).
    qreal stepProgress() const { return m_stepValue; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    // Asks the back end to mail a code to the address typed.
    QCoro::Task<> requestCode();
    // Trades the typed code for the session and opens the ticket list.
    QCoro::Task<> verifyCode();
    // Back to the e-mail step; the address stays.
    void back();

    // Starts an action from a key or a click; a second submit while a request is in flight is
    // ignored, so a double Enter sends one request.
    void submit(QCoro::Task<> (LoginScreen::*action)());
    // Shows the text of a failed local check in the banner, or else clears the banner and
    // starts the loading state; true when the request may go out.
    bool startRequest(const std::optional<QString> &invalid);
    // Shows a failure of either request in the banner and ends the loading state.
    void fail(std::exception_ptr error);
    // The typed address, trimmed and lower-cased.
    QString email() const;
    // Brings the widgets in line with the state.
    void render();
    // Replays the entrance of the current step.
    void restartStep();
    void applyStep(qreal value);

    // State
    AppTextField *m_emailCtrl = nullptr;
    AppTextField *m_codeCtrl = nullptr;
    bool m_codeSent = false;
    bool m_loading = false;
    std::optional<QString> m_error;
    QVariantAnimation *m_stepCtrl = nullptr;
    QEasingCurve m_slideIn;
    QEasingCurve m_fadeIn;
    qreal m_stepValue = 1.0;

    // Views
    QWidget *m_card = nullptr;
    login::StepIndicator *m_indicator = nullptr;
    login::AnimatedHeight *m_stepHost = nullptr;
    login::EmailStep *m_emailStep = nullptr;
    login::CodeStep *m_codeStep = nullptr;
    AppPrimaryButton *m_button = nullptr;
    login::AnimatedHeight *m_bannerHost = nullptr;
    QWidget *m_bannerPage = nullptr;
    login::ErrorBanner *m_banner = nullptr;
    QGraphicsOpacityEffect *m_cardFade = nullptr;
    bool m_shownOnce = false;
};
