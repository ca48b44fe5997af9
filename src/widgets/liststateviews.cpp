#include "widgets/liststateviews.h"

#include "core/controls/progressring.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "platform/async.h"
#include "platform/errors.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ListLoadingView::ListLoadingView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("listLoading"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_ring = new ProgressRing(36, 4.0, AppColors::primary, this);
    box->addWidget(m_ring, 0, Qt::AlignCenter);
}

ListErrorView::ListErrorView(const QString &errorText, QWidget *parent) : QWidget(parent)
{
    build(QStringLiteral("Error: ") + errorText, false);
}

ListErrorView::ListErrorView(const std::exception_ptr &error, QWidget *parent) : QWidget(parent)
{
    // errors::endsSession decides between the two forms, so callers can pass any caught error
    // without sorting it first.
    if (errors::endsSession(error))
        build(SessionEnded().text(), true);
    else
        build(QStringLiteral("Error: ") + errors::errorText(error), false);
}

ListErrorView::ListErrorView(SessionEndTag, QWidget *parent) : QWidget(parent) { build(SessionEnded().text(), true); }

ListErrorView *ListErrorView::sessionEnded(QWidget *parent) { return new ListErrorView(SessionEndTag{}, parent); }

void ListErrorView::build(const QString &text, bool sessionEnd)
{
    setObjectName(QStringLiteral("listError"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(24, 24, 24, 24);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("listErrorText"));
    // Plain text so that markup-like characters in an error's text are shown as they are.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::argb(0x8AFFFFFFu))));
    // Centred text across the view's width: a wrapping label aligned in the box would be laid out
    // at its narrowest and break after every word.
    box->addStretch(1);
    box->addWidget(m_label);
    if (sessionEnd) {
        box->addSpacing(12);
        m_signIn = new QPushButton(QStringLiteral("Sign in"), this);
        m_signIn->setObjectName(QStringLiteral("signInButton"));
        m_signIn->setCursor(Qt::PointingHandCursor);
        // With auto-default off, the button does not become a dialog's default button when it
        // takes focus.
        m_signIn->setAutoDefault(false);
        // The lambda captures nothing: openSignIn is static and looks up the services itself.
        connect(m_signIn, &QPushButton::clicked, this, [] { openSignIn(); });
        box->addWidget(m_signIn, 0, Qt::AlignHCenter);
    }
    box->addStretch(1);
}

void ListErrorView::openSignIn()
{
    // Without a Services instance there is no container to sign out of or route through, so the
    // click does nothing.
    if (!Services::hasInstance())
        return;
    // The container's address is captured instead of the Services object; after the await it is
    // compared with the current instance's container before navigating.
    state::Container *container = &Services::instance().container();
    async::spawn([container]() -> QCoro::Task<> {
        // The logout is awaited before routing, so the navigation to the login location comes
        // after the sign-out finishes.
        if (auth::currentAuth(*container).isSignedIn())
            co_await container->notifier(authProvider).logout();
        // (The services may have gone with the window meanwhile.)
        if (Services::hasInstance() && &Services::instance().container() == container)
            router::appRouter().go(Location(QStringLiteral("/login")));
    });
}

QString ListErrorView::text() const { return m_label->text(); }
