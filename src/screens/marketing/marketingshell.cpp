/*
 * Builds the public home frame as a zero-margin column: a top strip with the logo and an entry
 * card, the HomeScreen taking all the stretch, and a bottom strip with the review button. The
 * entry card's label and destination both depend on two flags. showSession sets these flags from
 * each value the auth provider's watch delivers, and enter routes from them to the login,
 * dashboard or tickets page. openReview reads the review address from the configuration and opens
 * it only when it parses strictly and has a scheme.
 */
#include "screens/marketing/marketingshell.h"

#include "core/controls/clickable.h"
#include "core/controls/focusring.h"
#include "core/controls/iconview.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "models/marketingcopy.h"
#include "screens/marketing/homescreen.h"
#include "screens/marketing/marketingparts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace marketing {
namespace {

// A strip on surfaceAlt with a one-pixel border line at its top or bottom edge.
class ShellStrip : public QWidget {
public:
    ShellStrip(bool lineAtBottom, QWidget *parent) : QWidget(parent), m_bottom(lineAtBottom) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::surfaceAlt);
        // The top strip gets its line on its bottom row, next to the page. The bottom strip gets
        // its line on its top row.
        p.fillRect(m_bottom ? QRect(0, height() - 1, width(), 1) : QRect(0, 0, width(), 1), AppColors::border);
    }

private:
    bool m_bottom;
};

// The logo of the program's assets at a given width.
class ShellLogo : public QWidget {
public:
    ShellLogo(int width, QWidget *parent) : QWidget(parent), m_width(width)
    {
        const QSizeF natural = Icons::svgSize(QStringLiteral(":/assets/logos/logo-white.svg"));
        // The height keeps the SVG's aspect ratio: a 400×100 logo at width 118 gives lround(29.5)
        // = 30. An SVG reporting no width falls back to a quarter of the width.
        m_height = natural.width() > 0 ? int(std::lround(width * natural.height() / natural.width())) : width / 4;
        setFixedSize(m_width, m_height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The pixmap is requested at the widget's device pixel ratio so it matches the screen's
        // density.
        p.drawPixmap(rect(), Icons::svg(QStringLiteral(":/assets/logos/logo-white.svg"), m_width, devicePixelRatioF()));
    }

private:
    int m_width;
    int m_height;
};

// The review button: accent fill, corner radius 11, a black star and the call in black; it draws
// its own rounded focus outline.
class ReviewButton : public Clickable {
public:
    ReviewButton(std::function<void()> action, QWidget *parent) : Clickable(parent)
    {
        setObjectName(QStringLiteral("reviewButton"));
        setFixedHeight(46);
        setAccessibleName(Mk::reviewCta());
        setProperty(FocusRing::ownFocusProperty, true);
        setOnClicked(std::move(action));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Drops the last pixel row, so the 46-pixel-high button fills a 45-pixel rounded shape.
        const QRectF r = QRectF(rect()).adjusted(0, 0, 0, -1);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::primary);
        p.drawRoundedRect(r, 11, 11);
        if (showsKeyboardFocus()) {
            p.setPen(QPen(QColor(0, 0, 0, 140), 2));
            p.setBrush(Qt::NoBrush);
            // The focus ring sits 2 pixels inside the fill with radius 9, two less than the fill's
            // 11, so its curve follows the button's corners.
            p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 9, 9);
        }
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::ExtraBold);
        p.setFont(f);
        const QString text = Mk::reviewCta();
        const int textWidth = QFontMetrics(f).horizontalAdvance(text);
        // The star (18), the gap (8) and the text are centred as one group. In a 300-wide button
        // with 120-pixel text, the group is 146 wide and starts at x = 77.
        const int total = 18 + 8 + textWidth;
        const qreal x = (width() - total) / 2.0;
        Icons::paint(p, QRectF(x, (height() - 18) / 2.0, 18, 18), QStringLiteral("star_filled"), Qt::black);
        p.setPen(Qt::black);
        // The text starts 26 pixels past the group's left edge, after the star and the gap, with 2
        // pixels to spare beyond its measured advance.
        p.drawText(QRectF(x + 26, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
};

} // namespace
} // namespace marketing

using namespace marketing;

MarketingShell::MarketingShell(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("marketingShell"));
    // Auto-fill with the Window role paints the background colour behind the whole column.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::background);
    setPalette(pal);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = new ShellStrip(true, this);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(20, 12, 20, 13);
    topRow->addWidget(new ShellLogo(118, top), 0, Qt::AlignVCenter);
    topRow->addStretch(1);
    // The entry button is an MkCard with its surface fill and border read at paint time. Its row
    // holds a lock icon and the label that showSession rewrites.
    auto *entry = new MkCard(9, solid([] { return AppColors::surface; }), [] { return AppColors::border; }, top);
    entry->setObjectName(QStringLiteral("entryButton"));
    auto *entryRow = new QHBoxLayout(entry);
    entryRow->setContentsMargins(12, 8, 12, 8);
    entryRow->setSpacing(7);
    entryRow->addWidget(new IconView(QStringLiteral("lock"), AppColors::primary, 15, entry));
    m_entryLabel = mkLabel(Mk::signIn(), lightText(), 12.5, QFont::DemiBold, entry);
    entryRow->addWidget(m_entryLabel);
    // The tap goes through enter, so the destination reflects the session at tap time rather than
    // at construction.
    entry->setOnTap([this] { enter(); });
    topRow->addWidget(entry, 0, Qt::AlignVCenter);
    column->addWidget(top);

    m_home = new HomeScreen(this);
    column->addWidget(m_home, 1);

    auto *bottom = new ShellStrip(false, this);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 10, 16, 12);
    bottomRow->addWidget(new ReviewButton([this] { openReview(); }, bottom));
    column->addWidget(bottom);

    // The subscription is held in m_auth. Each auth value it delivers is reduced to the two
    // session flags, which relabel the entry button.
    m_auth = Services::instance().container().watch(authProvider, this, [this](const state::AsyncValue<AuthState> &v) {
        const AuthState auth = auth::currentAuth(v);
        showSession(auth.isSignedIn(), auth.isAdmin());
    });
}

void MarketingShell::showSession(bool signedIn, bool isAdmin)
{
    m_signedIn = signedIn;
    // Admin only counts together with a session, so a signed-out state can never route to the
    // dashboard.
    m_isAdmin = signedIn && isAdmin;
    m_entryLabel->setText(entryText());
}

QString MarketingShell::entryText() const { return m_signedIn ? Mk::reservedArea() : Mk::signIn(); }

void MarketingShell::enter()
{
    // Signed out goes to /login. Signed in goes to /dashboard for admins and to /tickets for
    // everyone else.
    const QString target = !m_signedIn ? QStringLiteral("/login")
                         : m_isAdmin   ? QStringLiteral("/dashboard")
                                       : QStringLiteral("/tickets");
    router::appRouter().go(Location(target));
}

void MarketingShell::openReview()
{
    // StrictMode makes a malformed address invalid. An empty or relative address has no scheme and
    // is skipped too, so nothing opens and no message is shown.
    const QUrl url(Services::instance().config().reviewUrl, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty())
        openUrl(url.toString());
}
