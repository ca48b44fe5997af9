/*
 * Builds the public home page as one scrolling column: a magazine header painted with an accent
 * glow, then the feed, the clients section, the services card, the contact band and the footer.
 * The scroll area sits inside a PullToRefresh whose pull invalidates the blog and customer
 * providers, so the sections watching them rebuild. The services card's button calls
 * scrollToContact, which drives the vertical scroll bar from a QVariantAnimation whose values are
 * written straight to the bar.
 */
#include "screens/marketing/homescreen.h"

#include "core/providers/marketing_providers.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "models/marketingcopy.h"
#include "screens/marketing/marketingparts.h"
#include "widgets/pulltorefresh.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace marketing {
namespace {

// The header's radial glow: the accent at 12 % from a point on the top edge, a little left of
// the middle, fading into the background.
class MagazineHeader : public QWidget {
public:
    // A 22×3 accent bar is placed before the brand label, with the wrapping tagline below them.
    explicit MagazineHeader(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("magazineHeader"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 28, 20, 20);
        column->setSpacing(10);
        auto *brandRow = new QHBoxLayout();
        brandRow->setSpacing(8);
        auto *bar = new QWidget(this);
        bar->setFixedSize(22, 3);
        bar->setObjectName(QStringLiteral("brandBar"));
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::css(AppColors::primary)));
        brandRow->addWidget(bar, 0, Qt::AlignVCenter);
        brandRow->addWidget(mkLabel(QStringLiteral("VELGRUN"), AppColors::primary, 11, QFont::ExtraBold, this, 125));
        brandRow->addStretch(1);
        column->addLayout(brandRow);
        column->addWidget(mkWrapLabel(Mk::magazineTagline(), lightText(), 22, QFont::ExtraBold, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::background);
        // The glow's centre is 40 % across the top edge, with a radius of 0.9 of the longer side:
        // a 400×200 header gets its centre at (160, 0) and a radius of 360.
        const QPointF centre(width() * 0.4, 0);
        QRadialGradient g(centre, std::max(width(), height()) * 0.9);
        g.setColorAt(0, AppColors::withOpacity(AppColors::primary, 0.12));
        g.setColorAt(1, AppColors::background);
        p.fillRect(rect(), g);
    }
};

} // namespace

QWidget *makeMagazineHeader(QWidget *parent) { return new MagazineHeader(parent); }

} // namespace marketing

using namespace marketing;

HomeScreen::HomeScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homeScreen"));
    m_scroll = new QScrollArea();
    m_scroll->setObjectName(QStringLiteral("homeScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget makes the content follow the viewport's width, and with the horizontal
    // bar off, sections must fit the width rather than scroll sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("homeContent"));
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, AppColors::background);
    content->setPalette(pal);
    // Auto-fill paints the palette's Window colour behind every section, including the gaps
    // between them.
    content->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(makeMagazineHeader(content));

    // Wraps a section in a box with 20 px side margins and the given top and bottom margins. The
    // contact band and footer skip this wrapper so their backgrounds span the full width.
    auto padded = [content, column](QWidget *section, int top, int bottom) {
        auto *box = new QWidget(content);
        auto *row = new QVBoxLayout(box);
        row->setContentsMargins(20, top, 20, bottom);
        row->addWidget(section);
        column->addWidget(box);
        return box;
    };
    m_feed = new FeaturedAndFeed(content);
    padded(m_feed, 4, 16);
    m_clients = new ClientsShowoff(content);
    padded(m_clients, 8, 8);
    // The services card's button is wired to scrollToContact on this screen.
    padded(makeWhatWeDo([this] { scrollToContact(); }, content), 16, 24);
    m_contact = makeContactSection(content);
    m_contact->setObjectName(QStringLiteral("contactSection"));
    column->addWidget(m_contact);
    column->addWidget(makeFooter(content));
    // The trailing stretch keeps the sections at the top when the content is shorter than the
    // viewport.
    column->addStretch(1);
    m_scroll->setWidget(content);

    m_pull = new PullToRefresh(m_scroll, this);
    m_pull->setColor(AppColors::primary);
    m_pull->setBackgroundColor(AppColors::surface);
    m_pull->setStrokeWidth(2.5);
    // The refresh task invalidates both providers and finishes at once; it does not wait for the
    // reloads.
    m_pull->setOnRefresh([]() -> QCoro::Task<> {
        state::Container &c = Services::instance().container();
        c.invalidate(blogPostsProvider);
        c.invalidate(marketingCustomersProvider);
        co_return;
    });
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_pull);

    m_scrollAnim = new QVariantAnimation(this);
    m_scrollAnim->setDuration(500);
    m_scrollAnim->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step writes its value into the vertical scroll bar, so the scroll position
    // follows the easing curve.
    connect(m_scrollAnim, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_scroll->verticalScrollBar()->setValue(v.toInt()); });
}

// findChild searches every descendant of the contact section and returns the first ContactForm
// found, or null.
ContactForm *HomeScreen::contactForm() const { return m_contact->findChild<ContactForm *>(); }

void HomeScreen::scrollToContact()
{
    if (!m_contact)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // The target is the contact section's top in content coordinates, clamped to the bar's range:
    // a section at y 1800 with a maximum of 1500 scrolls to 1500.
    const int target = std::min(bar->maximum(), m_contact->mapTo(m_scroll->widget(), QPoint(0, 0)).y());
    // Any running animation is stopped first, so a second call starts again from the current
    // position. When the bar is already at the target, the call ends with nothing moving.
    m_scrollAnim->stop();
    if (bar->value() == target)
        return;
    m_scrollAnim->setStartValue(bar->value());
    m_scrollAnim->setEndValue(target);
    m_scrollAnim->start();
}
