// The services section, the contact section and the footer of the home page.
#include "screens/marketing/homescreen.h"

#include "core/controls/clickable.h"
#include "core/controls/focusring.h"
#include "core/controls/iconview.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "models/marketingcopy.h"
#include "platform/localzone.h"
#include "screens/marketing/marketingparts.h"
#include "widgets/flowlayout.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace marketing {
namespace {

// A plain QWidget paints a stylesheet background only with WA_StyledBackground set, so without it
// this 1 px divider would be invisible.
QWidget *sectionDivider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::css(AppColors::border)));
    return line;
}

// The icon box is fixed at 38×38 with 9 px margins, which leaves exactly 20 px for the 20 px icon.
// The titles wrap in a column that takes the rest of the row.
QWidget *miniService(const QString &icon, const QString &title, const QString &subtitle, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto *box = new MkCard(10, solid([] { return AppColors::withOpacity(AppColors::primary, 0.12); }), {}, row);
    box->setFixedSize(38, 38);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(9, 9, 9, 9);
    boxLayout->addWidget(new IconView(icon, AppColors::primary, 20, box));
    h->addWidget(box, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(mkWrapLabel(title, lightText(), 14.5, QFont::Bold, row));
    texts->addWidget(mkWrapLabel(subtitle, softText(), 12, QFont::Normal, row));
    h->addLayout(texts, 1);
    return row;
}

// A filled accent button across the width with a black label; it draws its own rounded focus
// outline.
class AccentButton : public Clickable {
public:
    // The label is painted, not held by a child label, so it is also set as the accessible name.
    // The focus-ring property is set because the button paints its own focus outline.
    AccentButton(QString label, std::function<void()> action, QWidget *parent)
        : Clickable(parent), m_label(std::move(label))
    {
        setFixedHeight(44);
        setAccessibleName(m_label);
        setProperty(FocusRing::ownFocusProperty, true);
        setOnClicked(std::move(action));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::primary);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        // The focus outline is inset by 2 px with a radius of 8, two less than the button's 10, so
        // it runs parallel to the outer corners.
        if (showsKeyboardFocus()) {
            p.setPen(QPen(QColor(0, 0, 0, 140), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
        }
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter, m_label);
    }
private:
    QString m_label;
};

// A full-width band on a radial glow of the accent.
class GlowBand : public QWidget {
public:
    // centreShare gives the glow's centre as fractions of width and height, and its radius is 0.8
    // of the longer side. For the contact band, (0.5, 0.15) on a 400×900 band puts the centre at
    // (200, 135) with a radius of 720.
    GlowBand(qreal opacity, QPointF centreShare, QWidget *parent)
        : QWidget(parent), m_opacity(opacity), m_centre(centreShare)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::background);
        QRadialGradient g(QPointF(width() * m_centre.x(), height() * m_centre.y()), std::max(width(), height()) * 0.8);
        g.setColorAt(0, AppColors::withOpacity(AppColors::primary, m_opacity));
        g.setColorAt(1, AppColors::background);
        p.fillRect(rect(), g);
    }

private:
    qreal m_opacity;
    QPointF m_centre;
};

// The card shows only the text before the first space of the name, or the whole name when there is
// no space. The number label's Ignored policy stops a long number from widening the card. Tapping
// opens a tel: address built from `dial`, not from the shown `phone`.
QWidget *phoneCard(const ContactPerson &person, QWidget *parent)
{
    auto *card = new MkCard(12, solid([] { return AppColors::surface; }), [] { return AppColors::borderSubtle; }, parent);
    card->setObjectName(QStringLiteral("phoneCard"));
    card->setProperty("dial", person.dial);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    const QString firstName = person.name.section(QLatin1Char(' '), 0, 0);
    column->addWidget(mkLabel(firstName, lightText(), 14, QFont::Bold, card));
    auto *row = new QHBoxLayout();
    row->setSpacing(6);
    row->addWidget(new IconView(QStringLiteral("phone"), AppColors::primary, 15, card));
    QLabel *number = mkLabel(person.phone, softText(), 12.5, QFont::Normal, card);
    number->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(number, 1);
    column->addLayout(row);
    const QString dial = person.dial;
    card->setOnTap([dial] { openUrl(QStringLiteral("tel:") + dial); });
    return card;
}

// The link is a tap target around a single label. Its Maximum horizontal policy keeps it no wider
// than its text, so the tap area does not spread across the grid cell.
QWidget *footerLink(const QString &text, std::function<void()> action, QWidget *parent)
{
    auto *link = new MkCard(0, {}, {}, parent);
    link->setObjectName(QStringLiteral("footerLink"));
    link->setProperty("text", text);
    auto *l = new QVBoxLayout(link);
    l->setContentsMargins(0, 2, 0, 2);
    l->addWidget(mkLabel(text, softText(), 13, QFont::Normal, link));
    link->setOnTap(std::move(action));
    link->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return link;
}

// Each badge has a fixed size: a shield icon, a bold label and a caption in one row.
QWidget *trustBadge(const QString &label, const QString &caption, QWidget *parent)
{
    auto *badge = new MkCard(8, solid([] { return AppColors::background; }), [] { return AppColors::border; }, parent);
    badge->setObjectName(QStringLiteral("trustBadge"));
    auto *row = new QHBoxLayout(badge);
    row->setContentsMargins(8, 5, 10, 5);
    row->setSpacing(5);
    row->addWidget(new IconView(QStringLiteral("verified_user"), mutedText(), 13, badge));
    row->addWidget(mkLabel(label, softText(), 11, QFont::Bold, badge));
    row->addWidget(mkLabel(caption, mutedText(), 10.5, QFont::Normal, badge));
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return badge;
}

// Scans the configured social links in order and returns the URL of the first one whose name
// matches case-insensitively. When none matches it returns a null QString.
QString socialAddress(const QString &name)
{
    for (const SocialLink &link : Services::instance().config().socialLinks)
        if (link.name.compare(name, Qt::CaseInsensitive) == 0)
            return link.url;
    return QString();
}

} // namespace

// The card's brush is built from its current rect, so the diagonal gradient runs from the top-left
// corner at 9 % accent to the surface colour at the bottom-right corner, whatever the card's size.
QWidget *makeWhatWeDo(std::function<void()> talk, QWidget *parent)
{
    auto *card = new MkCard(
        16,
        [](const QRectF &r) {
            QLinearGradient g(r.topLeft(), r.bottomRight());
            g.setColorAt(0, AppColors::withOpacity(AppColors::primary, 0.09));
            g.setColorAt(1, AppColors::surface);
            return QBrush(g);
        },
        [] { return AppColors::border; }, parent);
    card->setObjectName(QStringLiteral("whatWeDo"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);
    column->addWidget(mkLabel(Mk::servicesKicker().toUpper(), AppColors::primary, 10.5, QFont::ExtraBold, card, 125));
    column->addWidget(mkWrapLabel(Mk::skillsTitle(), lightText(), 17, QFont::ExtraBold, card));
    column->addWidget(miniService(QStringLiteral("terminal"), Mk::svcDevTitle(), Mk::svcDevSubtitle(), card));
    column->addWidget(miniService(QStringLiteral("security"), Mk::svcSecTitle(), Mk::svcSecSubtitle(), card));
    auto *skills = new QWidget(card);
    auto *flow = new FlowLayout(skills, 6, 6);
    // The skill chips go into a FlowLayout, so they wrap onto more rows as the card narrows.
    for (const QString &skill : Mk::skills())
        flow->addWidget(new TagChip(skill, skills));
    column->addWidget(skills);
    column->addWidget(sectionDivider(card));
    auto *stats = new QGridLayout();
    stats->setHorizontalSpacing(8);
    int col = 0;
    // Each stat pair takes one grid column, with the value in row 0 and the label in row 1. Equal
    // stretches give all columns the same width: three stats make three equal thirds.
    for (const auto &[value, label] : Mk::stats()) {
        stats->addWidget(mkLabel(value, AppColors::primary, 20, QFont::ExtraBold, card), 0, col);
        QLabel *l = mkWrapLabel(label, mutedText(), 10.5, QFont::Normal, card);
        stats->addWidget(l, 1, col);
        stats->setColumnStretch(col, 1);
        ++col;
    }
    column->addLayout(stats);
    auto *button = new AccentButton(Mk::talkCta(), std::move(talk), card);
    button->setObjectName(QStringLiteral("talkButton"));
    column->addWidget(button);
    return card;
}

// The contact band stacks a kicker, a title, a subtitle, at most two phone cards side by side, an
// hours card and the ContactForm. The ContactForm is the one HomeScreen::contactForm finds. With
// no contact persons configured, the phone row is left out entirely.
QWidget *makeContactSection(QWidget *parent)
{
    auto *band = new GlowBand(0.10, QPointF(0.5, 0.15), parent);
    auto *column = new QVBoxLayout(band);
    column->setContentsMargins(20, 28, 20, 28);
    column->setSpacing(10);
    column->addWidget(mkLabel(Mk::contactKicker().toUpper(), AppColors::primary, 11, QFont::ExtraBold, band, 125));
    column->addWidget(mkWrapLabel(Mk::contactTitle(), lightText(), 20, QFont::ExtraBold, band));
    column->addWidget(mkWrapLabel(Mk::contactSubtitle(), softText(), 13.5, QFont::Normal, band));
    const QList<ContactPerson> &people = Services::instance().config().contactPersons;
    if (!people.isEmpty()) {
        auto *phones = new QHBoxLayout();
        phones->setSpacing(10);
        // Only the first two persons are shown, each with stretch 1: one person fills the row, and
        // five still give two cards.
        for (qsizetype i = 0; i < std::min<qsizetype>(2, people.size()); ++i)
            phones->addWidget(phoneCard(people[i], band), 1);
        column->addLayout(phones);
    }
    auto *hours = new MkCard(11, solid([] { return AppColors::surface; }), [] { return AppColors::borderSubtle; }, band);
    auto *hoursRow = new QHBoxLayout(hours);
    hoursRow->setContentsMargins(12, 10, 12, 10);
    hoursRow->setSpacing(8);
    hoursRow->addWidget(new IconView(QStringLiteral("schedule"), AppColors::primary, 16, hours));
    hoursRow->addWidget(mkLabel(Mk::contactHours(), softText(), 12.5, QFont::Normal, hours), 1);
    column->addWidget(hours);
    column->addWidget(new ContactForm(band));
    return band;
}

QWidget *makeFooter(QWidget *parent)
{
    auto *footer = new QWidget(parent);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setAttribute(Qt::WA_StyledBackground);
    // The #footer selector applies the background to this widget alone; a bare "background:" rule
    // would also reach every child widget.
    footer->setStyleSheet(QStringLiteral("#footer { background: %1; }").arg(AppColors::css(AppColors::surfaceAlt)));
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(20, 28, 20, 28);
    column->setSpacing(12);
    auto *logo = new QLabel(footer);
    logo->setPixmap(Icons::svg(QStringLiteral(":/assets/logos/logo-white.svg"), 150, footer->devicePixelRatioF()));
    column->addWidget(logo);
    column->addWidget(mkLabel(QStringLiteral("Refactoring your future."), AppColors::primary, 15, QFont::Bold, footer));

    // Two equal halves, each column starting at the left of its half, aligned to the top.
    auto *columns = new QGridLayout();
    columns->setHorizontalSpacing(0);
    columns->setVerticalSpacing(6);
    // Column headings are upper-cased, muted labels at 10.5 px.
    auto heading = [footer](const QString &text) {
        return mkLabel(text.toUpper(), mutedText(), 10.5, QFont::Bold, footer, 120);
    };
    const AppConfig &config = Services::instance().config();
    columns->addWidget(heading(Mk::footerExplore()), 0, 0);
    columns->addWidget(footerLink(marketingcopy::pickLang(QStringLiteral("Area riservata"), QStringLiteral("Reserved area")),
                                  [] { router::appRouter().go(Location(QStringLiteral("/login"))); }, footer), 1, 0);
    const QString site = config.siteBaseUrl;
    columns->addWidget(footerLink(config.siteDomain, [site] { openUrl(site); }, footer), 2, 0);
    columns->addWidget(heading(Mk::footerFollow()), 0, 1);
    // Both addresses are looked up once, when the footer is built, and copied into their tap
    // lambdas.
    const QString instagram = socialAddress(QStringLiteral("Instagram"));
    const QString linkedin = socialAddress(QStringLiteral("LinkedIn"));
    columns->addWidget(footerLink(QStringLiteral("Instagram"), [instagram] { openUrl(instagram); }, footer), 1, 1);
    columns->addWidget(footerLink(QStringLiteral("LinkedIn"), [linkedin] { openUrl(linkedin); }, footer), 2, 1);
    columns->setColumnStretch(0, 1);
    columns->setColumnStretch(1, 1);
    // Every cell is aligned to its top left, so each link keeps its own width at the left of its
    // half instead of stretching across it.
    for (int i = 0; i < columns->count(); ++i)
        columns->itemAt(i)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *halves = new QWidget(footer);
    halves->setObjectName(QStringLiteral("footerColumns"));
    halves->setLayout(columns);
    columns->setContentsMargins(0, 0, 0, 0);
    column->addWidget(halves);

    auto *badges = new QWidget(footer);
    // The trust badges go into a FlowLayout and wrap onto a new row when the footer is narrow.
    auto *flow = new FlowLayout(badges, 6, 6);
    flow->addWidget(trustBadge(QStringLiteral("HTTPS"), QStringLiteral("in transito"), badges));
    flow->addWidget(trustBadge(QStringLiteral("AES-256"), QStringLiteral("at rest"), badges));
    flow->addWidget(trustBadge(QStringLiteral("GDPR"), QStringLiteral("Conforme UE"), badges));
    flow->addWidget(trustBadge(QStringLiteral("EAA"), QStringLiteral("Accessibility"), badges));
    column->addWidget(badges);
    column->addWidget(sectionDivider(footer));
    // The year comes from localzone::today() when the footer is built, so it stays fixed for the
    // life of this widget.
    QLabel *rights = mkWrapLabel(QStringLiteral("© %1 Velgrun. ").arg(localzone::today().year()) + Mk::footerRights(),
                                 mutedText(), 11, QFont::Normal, footer);
    rights->setObjectName(QStringLiteral("rightsLine"));
    column->addWidget(rights);
    return footer;
}

} // namespace marketing
