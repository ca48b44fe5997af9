/*
 * Checks the colour tokens derived from an accent and a background, the theme built from those
 * tokens, the fonts, the embedded assets and tinted icons, and the provider that loads and saves
 * appearance settings. AppColors holds global tokens that each apply() overwrites, so init()
 * restores the default pair before every test, and initTestCase first checks that the program
 * starts with those same values. Each settings test builds a Fixture with its own Services over a
 * temporary preference file. It seeds the file before start() and reads the provider through
 * load(). Saves go through the provider's notifier and are awaited, so their writes and published
 * values can be checked at once.
 */
#include "core/appconfig.h"
#include "core/providers/theme_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/assets.h"
#include "core/theme/blend.h"
#include "core/theme/fonts.h"
#include "core/theme/icons.h"
#include "core/theme/splashview.h"
#include "core/controls/progressring.h"
#include "platform/json.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "support/await.h"

#include <QApplication>
#include <QCoroTask>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>


using namespace Qt::StringLiterals;

namespace {

// Shorthand that turns a 0xAARRGGBB word into a QColor, alpha included.
QColor c(quint32 argb) { return QColor::fromRgba(argb); }

// Puts back the white accent on black that defaultTokens records, the state each test starts from.
void resetTokens() { AppColors::apply({c(0xFFFFFFFFu), c(0xFF000000u)}); }

// A Services of its own on a temporary preference file.
struct Fixture {
    // Declared before path, because path's initialiser uses dir. Also declared before services, so
    // services is destroyed first, while the directory still exists.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("prefs.json"));
    std::unique_ptr<Services> services;

    PreferenceStore &prefs() { return services->preferences(); }
    state::Container &container() { return services->container(); }

    // Creates everything fresh each call, with a memory-only secret store, over whatever the file
    // at path holds at that moment.
    void start()
    {
        services = std::make_unique<Services>(AppConfig::fromBuild(), std::make_unique<PreferenceStore>(path),
                                              std::make_unique<MemorySecretStore>());
    }
    // Seeds the preference file before the services start, the way an earlier run left it.
    void seed(const std::function<void(PreferenceStore &)> &fill)
    {
        // The store is destroyed at the end of this call, before start() opens the same file.
        PreferenceStore store(path);
        fill(store);
    }
    // Waits at most 500 ms for the provider to stop loading and ignores a timeout. Callers check
    // hasData() or hasError() on what comes back.
    state::AsyncValue<ThemeSettings> load()
    {
        (void)QTest::qWaitFor([this] { return !container().read(themeSettingsProvider).isLoading(); }, 500);
        return container().read(themeSettingsProvider);
    }
    // Lists the file's top-level keys in the order the parsed document yields them, or nothing if
    // the file cannot be opened. Callers compare ordered lists, so that order is part of what they
    // check.
    QStringList fileKeys() const
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const Json doc = json::parse(f.readAll());
        QStringList keys;
        for (auto it = doc.begin(); it != doc.end(); ++it)
            keys << QString::fromStdString(it.key());
        return keys;
    }
};

// The eleven tokens, in the order that defaultTokens lists them.
QList<quint32> tokens()
{
    return {AppColors::primary.rgba(),   AppColors::primaryLight.rgba(), AppColors::onPrimary.rgba(),
            AppColors::borderFocus.rgba(), AppColors::background.rgba(), AppColors::surface.rgba(),
            AppColors::surfaceAlt.rgba(),  AppColors::surfaceHover.rgba(), AppColors::inputFill.rgba(),
            AppColors::border.rgba(),      AppColors::borderSubtle.rgba()};
}

// What apply() gives for a white accent on opaque black. The first four match the "white" row of
// accent_data, and the last six match the "opaque black" row of surfaces_data.
const QList<quint32> defaultTokens{0xFFFFFFFF, 0xFFFFFFFF, 0xFF0B0F14, 0xFFFFFFFF, 0xFF000000, 0xFF0B0F14,
                                   0xFF05070A, 0xFF12171D, 0xFF14181E, 0x1AFFFFFF, 0x0FFFFFFF};

} // namespace

class TestTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(tokens() == defaultTokens); }
    void init() { resetTokens(); }

    // ---- AppColors ------------------------------------------------------------------------

    void surfaces_data()
    {
        QTest::addColumn<quint32>("background");
        // expected lists the six derived tones in the order of the comment at the end of this
        // line.
        QTest::addColumn<QList<quint32>>("expected"); // surface, surfaceAlt, surfaceHover, inputFill, border, borderSubtle
        QTest::newRow("opaque black: fixed tones")
            << 0xFF000000u << QList<quint32>{0xFF0B0F14, 0xFF05070A, 0xFF12171D, 0xFF14181E, 0x1AFFFFFF, 0x0FFFFFFF};
        QTest::newRow("grey 32")
            << 0xFF202020u << QList<quint32>{0xFF2A2A2A, 0xFF1C1C1C, 0xFF343434, 0xFF2F2F2F, 0xFF3F3F3F, 0xFF373737};
        QTest::newRow("black with blue 1: dark pure blues")
            << 0xFF000001u << QList<quint32>{0xFF000015, 0xFF000000, 0xFF00002A, 0xFF000020, 0xFF00003E, 0xFF00002F};
        QTest::newRow("translucent black: dark reds keeping alpha")
            << 0x80000000u << QList<quint32>{0x80140000, 0x80000000, 0x80290000, 0x801F0000, 0x803D0000, 0x802E0000};
        QTest::newRow("near white: lightness clamped at 1")
            << 0xFFF0F0F0u << QList<quint32>{0xFFFAFAFA, 0xFFECECEC, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        QTest::newRow("slate")
            << 0xFF1E293Bu << QList<quint32>{0xFF253249, 0xFF1B2536, 0xFF2C3C56, 0xFF28374F, 0xFF334564, 0xFF2D3E59};
    }
    // The accent is held fixed, so only the background changes the six tones. The background
    // itself is stored as given, alpha included.
    void surfaces()
    {
        QFETCH(quint32, background);
        QFETCH(QList<quint32>, expected);
        AppColors::apply({c(0xFF3B82F6u), c(background)});
        const QList<quint32> got{AppColors::surface.rgba(),      AppColors::surfaceAlt.rgba(),
                                 AppColors::surfaceHover.rgba(), AppColors::inputFill.rgba(),
                                 AppColors::border.rgba(),       AppColors::borderSubtle.rgba()};
        QCOMPARE(got, expected);
        QCOMPARE(AppColors::background.rgba(), background);
    }

    void accent_data()
    {
        QTest::addColumn<quint32>("accent");
        QTest::addColumn<quint32>("light");
        QTest::addColumn<quint32>("onPrimary");
        // White text on a white accent would vanish, so a dark onPrimary is expected.
        QTest::newRow("white") << 0xFFFFFFFFu << 0xFFFFFFFFu << 0xFF0B0F14u;
        QTest::newRow("blue") << 0xFF3B82F6u << 0xFF84B1F9u << 0xFFFFFFFFu;
        QTest::newRow("cyan") << 0xFF4ED8F0u << 0xFF95E8F6u << 0xFF0B0F14u;
        QTest::newRow("green") << 0xFF10B981u << 0xFF29ECACu << 0xFFFFFFFFu;
        // A black accent does not stay black when lightened: primaryLight comes out as a dark red.
        QTest::newRow("black lightens to a dark red") << 0xFF000000u << 0xFF4D0000u << 0xFFFFFFFFu;
    }
    // borderFocus always follows the accent as given. primaryLight and onPrimary are derived from
    // it.
    void accent()
    {
        QFETCH(quint32, accent);
        QFETCH(quint32, light);
        QFETCH(quint32, onPrimary);
        AppColors::apply({c(accent), c(0xFF000000u)});
        QCOMPARE(AppColors::primary.rgba(), accent);
        QCOMPARE(AppColors::borderFocus.rgba(), accent);
        QCOMPARE(AppColors::primaryLight.rgba(), light);
        QCOMPARE(AppColors::onPrimary.rgba(), onPrimary);
    }

    void readableOn_data()
    {
        QTest::addColumn<quint32>("accent");
        QTest::addColumn<bool>("darkText");
        // The edge is exact: a luma of exactly 0.55 keeps white text, and only a value above it
        // gives dark text.
        QTest::newRow("luma exactly 0.55") << 0xFF0ABCECu << false;
        QTest::newRow("luma just above 0.55") << 0xFF0ABCEDu << true;
        QTest::newRow("luma just below 0.55") << 0xFF0ABCEBu << false;
        QTest::newRow("another exact 0.55") << 0xFF10E604u << false;
        QTest::newRow("amber") << 0xFFF59E0Bu << true;
        QTest::newRow("indigo") << 0xFF6366F1u << false;
        // A fully transparent white is still judged as white, so alpha plays no part in the
        // choice.
        QTest::newRow("alpha ignored") << 0x00FFFFFFu << true;
    }
    void readableOn()
    {
        QFETCH(quint32, accent);
        QFETCH(bool, darkText);
        AppColors::apply({c(accent), c(0xFF000000u)});
        QCOMPARE(AppColors::onPrimary.rgba(), darkText ? 0xFF0B0F14u : 0xFFFFFFFFu);
    }

    void fixedColours_data()
    {
        QTest::addColumn<bool>("isStatus");
        QTest::addColumn<QString>("value");
        QTest::addColumn<quint32>("colour");
        QTest::newRow("OPEN") << true << u"OPEN"_s << 0xFF3B82F6u;
        QTest::newRow("IN_PROGRESS") << true << u"IN_PROGRESS"_s << 0xFFF59E0Bu;
        QTest::newRow("RESOLVED") << true << u"RESOLVED"_s << 0xFF10B981u;
        QTest::newRow("CLOSED") << true << u"CLOSED"_s << 0xFF6B7280u;
        // Matching is case-sensitive. An unknown status gets the same grey as CLOSED.
        QTest::newRow("open (lower case)") << true << u"open"_s << 0xFF6B7280u;
        QTest::newRow("LOW") << false << u"LOW"_s << 0xFF10B981u;
        QTest::newRow("HIGH") << false << u"HIGH"_s << 0xFFEF4444u;
        QTest::newRow("MEDIUM") << false << u"MEDIUM"_s << 0xFFF59E0Bu;
        // An empty or unknown priority falls back to the MEDIUM colour.
        QTest::newRow("empty priority") << false << QString() << 0xFFF59E0Bu;
        QTest::newRow("high (lower case)") << false << u"high"_s << 0xFFF59E0Bu;
    }
    void fixedColours()
    {
        QFETCH(bool, isStatus);
        QFETCH(QString, value);
        QFETCH(quint32, colour);
        // They do not follow the accent.
        AppColors::apply({c(0xFF6366F1u), c(0xFF202020u)});
        QCOMPARE((isStatus ? AppColors::statusColor(value) : AppColors::priorityColor(value)).rgba(), colour);
    }

    void helpers()
    {
        // The opacity is scaled to 0–255 and rounded. 0.62 × 255 = 158.1 gives 0x9E, 0.32 × 255 =
        // 81.6 gives 0x52, and 0.35 × 255 = 89.25 gives 0x59.
        QCOMPARE(AppColors::white(0.62).rgba(), 0x9EFFFFFFu);
        QCOMPARE(AppColors::white(0.32).rgba(), 0x52FFFFFFu);
        QCOMPARE(AppColors::withOpacity(c(0xFF3B82F6u), 0.35).rgba(), 0x593B82F6u);
        // The alpha is written as a fraction with three decimals: 0x80 is 128, and 128 / 255 =
        // 0.50196 prints as 0.502.
        QCOMPARE(AppColors::css(c(0x803B82F6u)), u"rgba(59, 130, 246, 0.502)"_s);
    }

    // ---- AppTheme -------------------------------------------------------------------------

    void fontMap_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("family"); // empty: the platform's default
        QTest::newRow("space_grotesk") << u"space_grotesk"_s << u"Space Grotesk"_s;
        // Every other key, the empty one included, maps to no family, so the platform's default
        // font is used.
        for (const char *k : {"system", "inter", "dm_sans", "roboto", "comic", ""})
            QTest::newRow(k) << QString::fromLatin1(k) << QString();
    }
    void fontMap()
    {
        QFETCH(QString, key);
        QFETCH(QString, family);
        QCOMPARE(AppTheme::fontFamilyFor(key).value_or(QString()), family);
        const AppTheme t = AppTheme::build(key);
        QCOMPARE(t.fontFamily.value_or(QString()), family);
        // The size is 14 px whatever the key.
        QCOMPARE(t.font.pixelSize(), 14);
    }

    void embeddedFontIsUsed()
    {
        const QStringList families = AppFonts::registerAll();
        QVERIFY2(families.contains(u"Space Grotesk"_s), qPrintable(families.join(u", "_s)));
        // A second registration returns the same list, so registering twice adds no families.
        QCOMPARE(AppFonts::registerAll(), families);
        const QStringList styles = QFontDatabase::styles(u"Space Grotesk"_s);
        QVERIFY2(styles.size() >= 4, qPrintable(styles.join(u", "_s)));

        auto *app = qApp;
        AppTheme::apply(*app, u"space_grotesk"_s);
        // The family is checked through QFontInfo, so it is the font actually resolved, not only
        // the name that was requested.
        QCOMPARE(QFontInfo(QApplication::font()).family(), u"Space Grotesk"_s);
        QFont semi = QApplication::font();
        semi.setWeight(QFont::DemiBold);
        QCOMPARE(QFontInfo(semi).family(), u"Space Grotesk"_s);

        AppTheme::apply(*app, u"inter"_s);
        QVERIFY(QFontInfo(QApplication::font()).family() != u"Space Grotesk"_s);
        // Puts the embedded font back for the tests that follow.
        AppTheme::apply(*app, u"space_grotesk"_s);
    }

    // The theme copies the tokens when it is built. The apply() straight after it must leave the
    // theme's values unchanged.
    void themeCapturesTokens()
    {
        AppColors::apply({c(0xFF3B82F6u), c(0xFF202020u)});
        const AppTheme t = AppTheme::build(u"system"_s);
        AppColors::apply({c(0xFFF59E0Bu), c(0xFF000000u)});
        QCOMPARE(t.colorScheme.primary.rgba(), 0xFF3B82F6u);
        QCOMPARE(t.colorScheme.onPrimary.rgba(), 0xFFFFFFFFu);
        QCOMPARE(t.colorScheme.surface.rgba(), 0xFF2A2A2Au);
        QCOMPARE(t.scaffoldBackground.rgba(), 0xFF202020u);
        QCOMPARE(t.dividerColor.rgba(), 0xFF3F3F3Fu);
        QCOMPARE(t.palette.color(QPalette::Window).rgba(), 0xFF202020u);
        QVERIFY(t.styleSheet.contains(u"rgba(59, 130, 246, 1.000)"_s));
        // The fixed roles.
        QCOMPARE(t.colorScheme.secondary.rgba(), 0xFF03DAC6u);
        QCOMPARE(t.colorScheme.onSecondary.rgba(), 0xFF000000u);
        QCOMPARE(t.colorScheme.error.rgba(), 0xFFCF6679u);
        QCOMPARE(t.colorScheme.onError.rgba(), 0xFF000000u);
        QCOMPARE(t.colorScheme.background.rgba(), 0xFF121212u);
        QCOMPARE(t.colorScheme.onBackground.rgba(), 0xFFFFFFFFu);
        QCOMPARE(t.colorScheme.onSurface.rgba(), 0xFFFFFFFFu);
        QCOMPARE(t.tooltipWakeUpDelayMs, 500);
        QCOMPARE(t.scrollBarThickness, 4);
    }

    void appliedStyle()
    {
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QCOMPARE(qApp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
        QCOMPARE(qApp->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter), 0x2022);
        // The palette's window is black because init() reset the background before this test.
        QCOMPARE(QApplication::palette().color(QPalette::Window).rgba(), 0xFF000000u);
        QVERIFY(!qApp->styleSheet().isEmpty());
    }

    // ---- assets ---------------------------------------------------------------------------

    void assetsAreEmbedded()
    {
        for (const QString &path : {assets::logoWhite(), assets::logoNoText(), assets::trayIconSvg()})
            QVERIFY2(!Icons::svgSize(path).isEmpty(), qPrintable(path));
        QCOMPARE(QImage(assets::trayIcon()).size(), QSize(64, 64));
        QCOMPARE(QImage(assets::trayIcon32()).size(), QSize(32, 32));
        const QPixmap logo = Icons::svg(assets::logoWhite(), 210);
        QCOMPARE(logo.width(), 210);
        // The logo is scaled to the requested width, keeping its proportions, and it is wider than
        // tall.
        QVERIFY(logo.height() > 0 && logo.height() < 210);
    }

    void tintedIcons()
    {
        QVERIFY(Icons::exists(u"search"_s));
        QVERIFY(!Icons::exists(u"no_such_icon"_s));
        const QImage img = Icons::pixmap(u"search"_s, c(0xFFEF4444u), 24, 2.0).toImage();
        // A 24-unit icon at device pixel ratio 2.0 gives a 48 × 48 pixel image.
        QCOMPARE(img.size(), QSize(48, 48));
        int painted = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor px = img.pixelColor(x, y);
                if (px.alpha() == 255) {
                    ++painted;
                    // Only fully opaque pixels are compared, since edge pixels blended with
                    // transparency differ in colour.
                    QCOMPARE(px.rgb() & 0xFFFFFFu, 0xEF4444u);
                }
            }
        QVERIFY(painted > 20);
        const QIcon icon = Icons::icon(u"search"_s, c(0xFFFFFFFFu), 18);
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.actualSize(QSize()), QSize(18, 18));
        QVERIFY(Icons::icon(u"no_such_icon"_s, c(0xFFFFFFFFu)).isNull());
    }

    // Icons drawn again in another colour or at another pixel ratio are not served from the first.
    void paintedIconsFollowColourAndRatio()
    {
        const auto paintedColour = [](quint32 argb, qreal dpr) {
            QImage img(QSize(48, 48) * dpr, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
            img.fill(Qt::transparent);
            QPainter p(&img);
            Icons::paint(p, QRectF(0, 0, 48, 48), u"delete"_s, c(argb));
            p.end();
            QSet<QRgb> solid;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qAlpha(img.pixel(x, y)) == 255)
                        solid.insert(img.pixel(x, y) & 0xFFFFFFu);
            return std::make_pair(solid, img.size());
        };
        // Two rounds, so that the second round meets any icon already drawn in the first. Each
        // painting must still come out in its own colour and size.
        for (int round = 0; round < 2; ++round) {
            const auto red = paintedColour(0xFFEF4444u, 1.0);
            QCOMPARE(red.first, QSet<QRgb>{0xEF4444u});
            const auto blue = paintedColour(0xFF3B82F6u, 1.0);
            QCOMPARE(blue.first, QSet<QRgb>{0x3B82F6u});
            const auto sharp = paintedColour(0xFFEF4444u, 2.0);
            QCOMPARE(sharp.first, QSet<QRgb>{0xEF4444u});
            // 48 × 48 at ratio 2.0 must give a 96 × 96 image.
            QCOMPARE(sharp.second, QSize(96, 96));
        }
    }

    void blendOver_data()
    {
        QTest::addColumn<quint32>("top");
        QTest::addColumn<quint32>("ground");
        QTest::newRow("border on surface") << 0x1AFFFFFFu << 0xFF0B0F14u;
        QTest::newRow("dim text on hover") << 0x8AFFFFFFu << 0xFF12171Du;
        QTest::newRow("accent 12 % on surface") << 0x1F6366F1u << 0xFF0B0F14u;
        QTest::newRow("opaque stays itself") << 0xFFFF5252u << 0xFF0B0F14u;
        QTest::newRow("clear gives the ground") << 0x00FFFFFFu << 0xFF20304Fu;
        // The ground's 0x40 alpha is dropped before the ground is painted, so the blend must
        // ignore it too.
        QTest::newRow("ground's alpha ignored") << 0x80000000u << 0x40FFFFFFu;
    }
    // The opaque colour paints what the see-through one paints over the same opaque ground.
    void blendOver()
    {
        QFETCH(quint32, top);
        QFETCH(quint32, ground);
        QImage img(4, 4, QImage::Format_ARGB32_Premultiplied);
        // The ground is filled fully opaque, which is the ground blend::over assumes.
        img.fill(QColor::fromRgb(QColor::fromRgba(ground).rgb()));
        QPainter p(&img);
        p.fillRect(img.rect(), c(top));
        p.end();
        const QRgb painted = img.pixel(1, 1);
        const QColor opaque = blend::over(c(top), c(ground));
        QCOMPARE(opaque.alpha(), 255);
        // A difference of one per channel is allowed, for rounding between QPainter and
        // blend::over.
        QVERIFY2(std::abs(qRed(painted) - opaque.red()) <= 1 && std::abs(qGreen(painted) - opaque.green()) <= 1 &&
                     std::abs(qBlue(painted) - opaque.blue()) <= 1,
                 qPrintable(u"painted %1, blended %2"_s.arg(painted, 8, 16).arg(opaque.rgba(), 8, 16)));
        // An opaque top covers the ground entirely, and a clear top leaves only the ground.
        if (qAlpha(top) == 255)
            QCOMPARE(opaque.rgba(), top);
        if (qAlpha(top) == 0)
            QCOMPARE(opaque.rgb(), QColor::fromRgba(ground).rgb());
    }

    void splash()
    {
        AppColors::apply({c(0xFF3B82F6u), c(0xFF202020u)});
        SplashView view;
        view.resize(800, 600);
        QCOMPARE(view.ring()->size(), QSize(22, 22));
        QCOMPARE(view.ring()->stroke(), 2.4);
        QCOMPARE(view.ring()->color().rgba(), 0xFF3B82F6u);
        const QImage shot = view.grab().toImage();
        // A point near the corner, away from the ring, shows the background that was applied.
        QCOMPARE(shot.pixelColor(5, 5).rgba(), 0xFF202020u);
    }

    // ---- appearance settings: load ---------------------------------------------------------

    void loadDefaults()
    {
        Fixture f;
        f.start();
        const auto v = f.load();
        QVERIFY(v.hasData());
        // With no stored values, the provider yields the default settings and leaves the tokens at
        // their defaults.
        QCOMPARE(v.value(), ThemeSettings{});
        QCOMPARE(v.value().primary.rgba(), 0xFFFFFFFFu);
        QCOMPARE(v.value().background.rgba(), 0xFF000000u);
        QCOMPARE(v.value().fontFamily, u"space_grotesk"_s);
        QCOMPARE(v.value().companyName, u"Velgrun"_s);
        QVERIFY(tokens() == defaultTokens);
        QCOMPARE(theme::themeTitle(v), u"Velgrun"_s);
    }

    void loadStored()
    {
        Fixture f;
        f.seed([](PreferenceStore &s) {
            s.setInt(u"ts_primary"_s, 0xFF3B82F6);
            s.setInt(u"ts_background"_s, 0xFF202020);
            s.setString(u"ts_font"_s, u"inter"_s);
            // An empty text is stored on purpose, to show that it is not replaced by the default
            // name.
            s.setString(u"ts_company"_s, QString());
        });
        f.start();
        const auto v = f.load();
        QVERIFY(v.hasData());
        QCOMPARE(v.value().primary.rgba(), 0xFF3B82F6u);
        QCOMPARE(v.value().background.rgba(), 0xFF202020u);
        QCOMPARE(v.value().fontFamily, u"inter"_s);
        QCOMPARE(v.value().companyName, QString()); // an empty stored text stays empty
        QCOMPARE(AppColors::primary.rgba(), 0xFF3B82F6u);
        QCOMPARE(AppColors::surface.rgba(), 0xFF2A2A2Au);
        QCOMPARE(theme::themeFontKey(v), u"inter"_s);
    }

    void loadTakesLow32Bits()
    {
        Fixture f;
        f.seed([](PreferenceStore &s) {
            // Only the low 32 bits are kept. 0x1FF3B82F6 has bit 32 set, and without it the value
            // reads as 0xFF3B82F6.
            s.setInt(u"ts_primary"_s, 0x1FF3B82F6LL);
            s.setInt(u"ts_background"_s, -16777216LL); // 0xFF000000 as a signed 32-bit word
        });
        f.start();
        const auto v = f.load();
        QVERIFY(v.hasData());
        QCOMPARE(v.value().primary.rgba(), 0xFF3B82F6u);
        QCOMPARE(v.value().background.rgba(), 0xFF000000u);
    }

    void retiredPair_data()
    {
        QTest::addColumn<qint64>("accent");
        QTest::addColumn<qint64>("background");
        QTest::addColumn<bool>("removed");
        // 4283357424 is 0xFF4ED8F0, the cyan accent that onlyAccentOfThePair reads back. Only this
        // exact accent-and-background pair is removed.
        QTest::newRow("the pair") << qint64(4283357424) << qint64(4278716426) << true;
        QTest::newRow("cyan on another background") << qint64(4283357424) << qint64(0xFF202020) << false;
        QTest::newRow("another accent on the near-black") << qint64(0xFF3B82F6) << qint64(4278716426) << false;
    }
    void retiredPair()
    {
        QFETCH(qint64, accent);
        QFETCH(qint64, background);
        QFETCH(bool, removed);
        Fixture f;
        f.seed([&](PreferenceStore &s) {
            s.setString(u"ts_company"_s, u"Acme"_s);
            s.setInt(u"ts_primary"_s, accent);
            s.setInt(u"ts_background"_s, background);
        });
        f.start();
        const auto v = f.load();
        QVERIFY(v.hasData());
        if (removed) {
            // Both colour keys are deleted from the file, while the unrelated ts_company stays.
            // The settings then fall back to the defaults.
            QCOMPARE(f.fileKeys(), QStringList{u"ts_company"_s});
            QCOMPARE(v.value().primary.rgba(), 0xFFFFFFFFu);
            QCOMPARE(v.value().background.rgba(), 0xFF000000u);
            QVERIFY(tokens() == defaultTokens);
        } else {
            QCOMPARE(f.fileKeys(), (QStringList{u"ts_company"_s, u"ts_primary"_s, u"ts_background"_s}));
            QCOMPARE(qint64(v.value().primary.rgba()), accent);
            QCOMPARE(qint64(v.value().background.rgba()), background);
        }
        QCOMPARE(v.value().companyName, u"Acme"_s);
    }

    void onlyAccentOfThePair()
    {
        Fixture f;
        // The accent of the pair is kept when it is stored alone.
        f.seed([](PreferenceStore &s) { s.setInt(u"ts_primary"_s, 4283357424); });
        f.start();
        const auto v = f.load();
        QVERIFY(v.hasData());
        QCOMPARE(v.value().primary.rgba(), 0xFF4ED8F0u);
        QCOMPARE(f.fileKeys(), QStringList{u"ts_primary"_s});
    }

    void wrongKind_data()
    {
        QTest::addColumn<QString>("key");
        // kind picks which wrong type replaces the value under key.
        QTest::addColumn<int>("kind"); // 0 text, 1 integer, 2 boolean
        QTest::newRow("text under ts_primary") << u"ts_primary"_s << 0;
        QTest::newRow("boolean under ts_background") << u"ts_background"_s << 2;
        QTest::newRow("number under ts_font") << u"ts_font"_s << 1;
        QTest::newRow("boolean under ts_company") << u"ts_company"_s << 2;
    }
    void wrongKind()
    {
        QFETCH(QString, key);
        QFETCH(int, kind);
        Fixture f;
        f.seed([&](PreferenceStore &s) {
            s.setInt(u"ts_primary"_s, 0xFF3B82F6);
            s.setInt(u"ts_background"_s, 0xFF202020);
            if (kind == 0)
                s.setString(key, u"0xFF3B82F6"_s);
            else if (kind == 1)
                s.setInt(key, 3);
            else
                s.setBool(key, true);
        });
        f.start();
        const auto v = f.load();
        // Any key of the wrong type fails the whole load with a TypeError, not just that one
        // setting.
        QVERIFY(v.hasError());
        QVERIFY(!v.valueOrNull());
        QVERIFY2(v.errorText().startsWith(u"TypeError: "_s), qPrintable(v.errorText()));
        // The tokens keep their values, and the root comes up with the fallbacks.
        QVERIFY(tokens() == defaultTokens);
        QCOMPARE(theme::themeTitle(v), u"Velgrun"_s);
        QCOMPARE(theme::themeFontKey(v), u"space_grotesk"_s);
    }

    // ---- appearance settings: save ---------------------------------------------------------

    void saveWritesInOrderAndPublishes()
    {
        Fixture f;
        f.start();
        QVERIFY(f.load().hasData());
        QList<state::AsyncValue<ThemeSettings>> seen;
        QObject ctx;
        f.container().listen(themeSettingsProvider, &ctx,
                             [&](const state::AsyncValue<ThemeSettings> &v) { seen.append(v); });

        ThemeSettings s;
        s.primary = c(0xFFF59E0Bu);
        s.background = c(0xFF1E293Bu);
        s.fontFamily = u"roboto"_s;
        s.companyName = u"Acme S.r.l."_s;
        // Awaits the save, so the file and the published value can be checked straight after.
        testing::await(f.container().notifier(themeSettingsProvider).save(s));

        // The four keys are written in this order.
        QCOMPARE(f.fileKeys(), (QStringList{u"ts_primary"_s, u"ts_background"_s, u"ts_font"_s, u"ts_company"_s}));
        PreferenceStore reread(f.path);
        QCOMPARE(reread.getInt(u"ts_primary"_s), std::optional<qint64>(0xFFF59E0B));
        QCOMPARE(reread.getInt(u"ts_background"_s), std::optional<qint64>(0xFF1E293B));
        QCOMPARE(reread.getString(u"ts_font"_s), std::optional<QString>(u"roboto"_s));
        QCOMPARE(reread.getString(u"ts_company"_s), std::optional<QString>(u"Acme S.r.l."_s));

        QCOMPARE(AppColors::primary.rgba(), 0xFFF59E0Bu);
        QCOMPARE(AppColors::onPrimary.rgba(), 0xFF0B0F14u);
        QCOMPARE(AppColors::surface.rgba(), 0xFF253249u);
        // Exactly one value is published, with data, and no loading state comes before it.
        QCOMPARE(seen.size(), 1); // no loading phase
        QVERIFY(seen.first().hasData());
        QCOMPARE(seen.first().value(), s);
        QCOMPARE(f.container().read(themeSettingsProvider).value(), s);

        // The next start reads back what was saved.
        resetTokens();
        Fixture again;
        // Points the new fixture at the first fixture's file. That file still exists, because f is
        // still alive.
        again.path = f.path;
        again.start();
        QCOMPARE(again.load().value(), s);
    }

    void unwritableStoreFailsSave()
    {
        Fixture f;
        f.start();
        QVERIFY(f.load().hasData());
        // The preference file's place is taken by a folder: the first write fails.
        QVERIFY(QDir().mkpath(f.path));
        ThemeSettings s;
        s.primary = c(0xFF3B82F6u);
        // The failing write throws from the save. The tokens and the provider's value stay as they
        // were before it.
        QVERIFY_THROWS_EXCEPTION(PreferenceError, testing::await(f.container().notifier(themeSettingsProvider).save(s)));
        QVERIFY(tokens() == defaultTokens);
        QCOMPARE(f.container().read(themeSettingsProvider).value(), ThemeSettings{});
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
