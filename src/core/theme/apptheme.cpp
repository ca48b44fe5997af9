/*
 * Builds the application's look from the current AppColors tokens and a font key, and installs it.
 * build captures the tokens into a ColorScheme, then derives the font, the palette and a single
 * style-sheet string from them. applyTo installs a Fusion-based proxy style once per application,
 * then sets the palette, style sheet and font in that order, then hooks the focus ring and the
 * Return key. The tokens are read only when build runs, so AppColors::apply has to come before
 * build for a new accent or background to show. The two apply overloads chain build and applyTo.
 */
#include "core/theme/apptheme.h"

#include "core/controls/clickable.h"
#include "core/controls/focusring.h"
#include "core/theme/appcolors.h"
#include "core/theme/themesettings.h"

#include <QApplication>
#include <QFontDatabase>
#include <QProxyStyle>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace {

// Fusion with the hints a style sheet cannot give.
class AppStyle : public QProxyStyle {
public:
    // Wraps Fusion, so the proxy changes only a tooltip delay, the password character, the focus
    // box and the scroll-bar extent, and Fusion draws everything else.
    AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) { setObjectName(QStringLiteral("velgrun")); }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        switch (hint) {
        // The same 500 ms as tooltipWakeUpDelayMs in AppTheme. The two are separate literals, so
        // changing one leaves the other as it is.
        case SH_ToolTip_WakeUpDelay:
            return 500;
        case SH_LineEdit_PasswordCharacter:
            return 0x2022; // "•"
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }

    // The keyboard focus has one outline, FocusRing's, drawn only after a key brought the focus:
    // no control draws a focus box of its own (Fusion's dotted one shows after a click too).
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameFocusRect)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    // 4 px matches the width and height the style sheet gives QScrollBar and scrollBarThickness in
    // AppTheme. Layouts that ask the style for the extent therefore reserve the same room that the
    // sheet draws.
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// `over` laid on `base` at `amount` opacity.
QColor blend(const QColor &base, const QColor &over, double amount)
{
    // A linear mix per channel, rounded. With amount 0.08, a base red of 100 and an over red of
    // 255 give qRound(100 + 155 × 0.08) = qRound(112.4) = 112. The result keeps the base's alpha,
    // and the alpha of `over` plays no part.
    auto mix = [amount](int a, int b) { return qRound(a + (b - a) * amount); };
    return QColor(mix(base.red(), over.red()), mix(base.green(), over.green()), mix(base.blue(), over.blue()),
                  base.alpha());
}

// Shorthand so the style-sheet builder can write css(...) for every token.
QString css(const QColor &c) { return AppColors::css(c); }

} // namespace

std::optional<QString> AppTheme::fontFamilyFor(const QString &fontKey)
{
    // An exact, case-sensitive match. Any other key gives nullopt, and the platform's family
    // stays.
    if (fontKey == u"space_grotesk")
        return QStringLiteral("Space Grotesk");
    return std::nullopt;
}

QFont AppTheme::textTheme(const QString &fontKey)
{
    // Starts from the platform's general font and overrides only the family (when the key names
    // one), the pixel size and the weight. Every key therefore gets 14 px Normal, and other
    // attributes come from the platform.
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (const auto family = fontFamilyFor(fontKey))
        f.setFamilies({*family});
    f.setPixelSize(14);
    f.setWeight(QFont::Normal);
    return f;
}

// Maps the tokens onto QPalette roles. Highlight and HighlightedText come from the scheme, which
// holds primary and onPrimary as build captured them. The other roles read AppColors directly, and
// build calls this right after capturing, so the two sources agree. Light and Midlight share one
// surface shade, and Mid and Dark share another.
QPalette AppTheme::makePalette(const ColorScheme &scheme)
{
    const QColor white(255, 255, 255);
    const QColor dimmed = AppColors::white(0.38);
    QPalette p;
    p.setColor(QPalette::Window, AppColors::background);
    p.setColor(QPalette::WindowText, white);
    p.setColor(QPalette::Base, AppColors::surface);
    p.setColor(QPalette::AlternateBase, AppColors::surfaceHover);
    p.setColor(QPalette::Text, white);
    p.setColor(QPalette::PlaceholderText, AppColors::white(0.32));
    p.setColor(QPalette::Button, AppColors::surface);
    p.setColor(QPalette::ButtonText, white);
    p.setColor(QPalette::BrightText, white);
    p.setColor(QPalette::Highlight, scheme.primary);
    p.setColor(QPalette::HighlightedText, scheme.onPrimary);
    p.setColor(QPalette::ToolTipBase, AppColors::surface);
    p.setColor(QPalette::ToolTipText, white);
    p.setColor(QPalette::Link, scheme.primary);
    p.setColor(QPalette::LinkVisited, AppColors::primaryLight);
    p.setColor(QPalette::Light, AppColors::surfaceHover);
    p.setColor(QPalette::Midlight, AppColors::surfaceHover);
    p.setColor(QPalette::Mid, AppColors::surfaceAlt);
    p.setColor(QPalette::Dark, AppColors::surfaceAlt);
    // The same value build stores as shadowColor.
    p.setColor(QPalette::Shadow, QColor::fromRgba(0xDD000000u));
    // Only the three text roles get a separate disabled colour: white at 38 %, the `dimmed` above.
    // setColor without a group sets every group, so all other roles draw disabled widgets in their
    // active colour.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dimmed);
    return p;
}

// Reads the tokens at call time. Each block is one QString::arg call, so %n refers to the nth
// argument of that block only. A block that reuses a token repeats its %n; for example, the QMenu
// separator reuses %3, the border.
QString AppTheme::makeStyleSheet()
{
    // Every colour is turned into an rgba() string once, up front. The white levels are the text
    // shades used below: 62 % for secondary text and headers, 38 % for disabled text, 12 % for the
    // disabled button fill, and 8 % for hover on outlined buttons.
    const QString primary = css(AppColors::primary);
    const QString onPrimary = css(AppColors::onPrimary);
    const QString surface = css(AppColors::surface);
    const QString surfaceHover = css(AppColors::surfaceHover);
    const QString surfaceAlt = css(AppColors::surfaceAlt);
    const QString inputFill = css(AppColors::inputFill);
    const QString border = css(AppColors::border);
    const QString borderSubtle = css(AppColors::borderSubtle);
    const QString borderFocus = css(AppColors::borderFocus);
    const QString white = css(QColor(255, 255, 255));
    const QString white62 = css(AppColors::white(0.62));
    const QString white38 = css(AppColors::white(0.38));
    const QString white12 = css(AppColors::white(0.12));
    const QString white8 = css(AppColors::white(0.08));
    // Hover and pressed fills lay onPrimary over the accent at 8 % and 16 %. With a primary red of
    // 0 and an onPrimary red of 255, the hover red is qRound(255 × 0.08) = 20 and the pressed red
    // is qRound(255 × 0.16) = 41.
    const QString primaryHover = css(blend(AppColors::primary, AppColors::onPrimary, 0.08));
    const QString primaryPressed = css(blend(AppColors::primary, AppColors::onPrimary, 0.16));
    // Unlike the two fills above, this keeps the accent's channels and replaces only its alpha,
    // giving a see-through tint for text-button hover.
    const QString primary8 = css(AppColors::withOpacity(AppColors::primary, 0.08));

    // Blocks are appended in order. In Qt style sheets, a later rule wins over an earlier one of
    // equal specificity, so each plain rule comes before its variant overrides.
    QString s;
    // Tooltips, menus, dialogs: square boxes on the surface with an outline.
    s += u"QToolTip { background-color: %1; color: %2; border: 1px solid %3; border-radius: 0px;"
         u" padding: 4px 8px; font-size: 12px; }\n"_s.arg(surface, white, border);
    s += u"QMenu { background-color: %1; color: %2; border: 1px solid %3; border-radius: 0px; padding: 4px 0px; }\n"
         u"QMenu::item { background-color: transparent; padding: 8px 20px; }\n"
         u"QMenu::item:selected { background-color: %4; }\n"
         u"QMenu::item:disabled { color: %5; }\n"
         u"QMenu::separator { height: 1px; background-color: %3; margin: 4px 0px; }\n"_s.arg(surface, white, border,
                                                                                              surfaceHover, white38);
    s += u"QDialog, QMessageBox { background-color: %1; border: 1px solid %2; }\n"_s.arg(surface, border);

    // Filled buttons in the accent; outlined and text buttons by their "variant" property.
    s += u"QPushButton { background-color: %1; color: %2; border: none; border-radius: 0px; padding: 8px 16px; }\n"
         u"QPushButton:hover { background-color: %3; }\n"
         u"QPushButton:pressed { background-color: %4; }\n"
         u"QPushButton:disabled { background-color: %5; color: %6; }\n"_s.arg(primary, onPrimary, primaryHover,
                                                                           primaryPressed, white12, white38);
    // Variant rules set only what differs from the plain QPushButton rule. Anything they leave
    // out, such as an outlined button's 8px 16px padding or its square corners, still comes from
    // the plain rule.
    s += u"QPushButton[variant=\"outlined\"] { background-color: transparent; color: %1; border: 1px solid %2; }\n"
         u"QPushButton[variant=\"outlined\"]:hover { background-color: %3; }\n"
         u"QPushButton[variant=\"outlined\"]:disabled { color: %4; }\n"_s.arg(white, border, white8, white38);
    // Text buttons draw their label in the accent with no fill. When disabled, they keep no fill
    // and only dim the label to white at 38 %.
    s += u"QPushButton[variant=\"text\"] { background-color: transparent; color: %1; border: none; padding: 8px 12px; }\n"
         u"QPushButton[variant=\"text\"]:hover { background-color: %2; }\n"
         u"QPushButton[variant=\"text\"]:disabled { background-color: transparent; color: %3; }\n"_s.arg(primary, primary8,
                                                                                                     white38);
    // Floating action buttons keep the filled accent look with larger padding.
    s += u"QPushButton[variant=\"fab\"] { background-color: %1; color: %2; border: none; padding: 14px 20px; }\n"_s.arg(
        primary, onPrimary);
    // The keyboard focus is outlined by FocusRing; buttons draw no focus box of their own.
    s += u"QPushButton:focus, QToolButton:focus { outline: none; }\n"_s;
    s += u"QToolButton { background-color: transparent; color: %1; border: none; border-radius: 0px; padding: 4px; }\n"
         u"QToolButton:hover { background-color: %2; }\n"_s.arg(white, surfaceHover);

    // Scroll bars: a thin square thumb in the border colour, no arrows.
    s += u"QScrollBar:vertical { background: transparent; width: 4px; margin: 0px; border: none; }\n"
         u"QScrollBar:horizontal { background: transparent; height: 4px; margin: 0px; border: none; }\n"
         u"QScrollBar::handle:vertical { background-color: %1; min-height: 24px; border-radius: 0px; }\n"
         u"QScrollBar::handle:horizontal { background-color: %1; min-width: 24px; border-radius: 0px; }\n"
         u"QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }\n"
         u"QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n"_s.arg(border);

    // Dividers.
    s += u"QFrame[frameShape=\"4\"] { border: none; background-color: %1; min-height: 1px; max-height: 1px; }\n"
         u"QFrame[frameShape=\"5\"] { border: none; background-color: %1; min-width: 1px; max-width: 1px; }\n"
         u"QSplitter::handle { background-color: %1; }\n"_s.arg(border);

    // Lists and tables.
    s += u"QAbstractScrollArea { background: transparent; border: none; }\n"
         u"QAbstractItemView { background: transparent; color: %1; border: none; gridline-color: %2;"
         u" selection-background-color: %3; selection-color: %1; outline: none; }\n"
         u"QHeaderView::section { background-color: %4; color: %5; border: none; border-bottom: 1px solid %6;"
         u" padding: 8px; }\n"_s.arg(white, borderSubtle, surfaceHover, surfaceAlt, white62, border);

    // Plain inputs; inputs inside an InputFrame are drawn by the frame.
    s += u"QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit {"
         u" background-color: %1; color: %2; border: 1px solid %3; border-radius: 0px; padding: 10px 13px;"
         u" selection-background-color: %4; selection-color: %5; }\n"
         u"QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus,"
         u" QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus { border: 1px solid %6; }\n"
         u"QComboBox::drop-down { border: none; width: 24px; }\n"
         u"QComboBox QAbstractItemView { background-color: %7; color: %2; border: 1px solid %3;"
         u" selection-background-color: %8; }\n"_s.arg(inputFill, white, border, primary, onPrimary, borderFocus,
                                                        surface, surfaceHover);
    // Inputs whose decorated property is "true" lose their fill, border and padding. The :focus
    // selectors are listed as well, so the focus border of the plain rule above is overridden in
    // that state too.
    s += u"QLineEdit[decorated=\"true\"], QPlainTextEdit[decorated=\"true\"], QTextEdit[decorated=\"true\"],"
         u" QComboBox[decorated=\"true\"], QLineEdit[decorated=\"true\"]:focus, QPlainTextEdit[decorated=\"true\"]:focus,"
         u" QTextEdit[decorated=\"true\"]:focus, QComboBox[decorated=\"true\"]:focus"
         u" { background: transparent; border: none; padding: 0px; }\n"_s;
    // Line edits that are parts of other controls keep no box of their own.
    s += u"QComboBox QLineEdit, QAbstractSpinBox QLineEdit, QAbstractItemView QLineEdit"
         u" { background: transparent; border: none; padding: 0px; }\n"_s;

    // Tabs.
    s += u"QTabWidget::pane { border: none; }\n"
         u"QTabBar::tab { background: transparent; color: %1; padding: 10px 16px; border: none;"
         u" border-bottom: 2px solid transparent; }\n"
         u"QTabBar::tab:selected { color: %2; border-bottom: 2px solid %3; }\n"_s.arg(white62, white, primary);
    return s;
}

// Captures the tokens into a fresh AppTheme. Only primary, onPrimary and surface come from
// AppColors; secondary, error, background and the on-colours are fixed. As a result,
// colorScheme.background stays the fixed dark value, while scaffoldBackground follows the user's
// background token. fontFamily and font come from the same key, so either both name the embedded
// family or neither does.
AppTheme AppTheme::build(const QString &fontKey)
{
    AppTheme t;
    t.fontKey = fontKey;
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    t.colorScheme = ColorScheme{
        .primary = AppColors::primary,
        .onPrimary = AppColors::onPrimary,
        .secondary = QColor::fromRgba(0xFF03DAC6u),
        .onSecondary = black,
        .error = QColor::fromRgba(0xFFCF6679u),
        .onError = black,
        .background = QColor::fromRgba(0xFF121212u),
        .onBackground = white,
        .surface = AppColors::surface,
        .onSurface = white,
    };
    t.scaffoldBackground = AppColors::background;
    t.fontFamily = fontFamilyFor(fontKey);
    t.font = textTheme(fontKey);
    // Built from the scheme just filled, so Highlight and Link use the same captured accent as
    // colorScheme.
    t.palette = makePalette(t.colorScheme);
    t.styleSheet = makeStyleSheet();
    t.dividerColor = AppColors::border;
    t.shadowColor = QColor::fromRgba(0xDD000000u);
    return t;
}

void AppTheme::applyTo(QApplication &app) const
{
    // The application property records that the proxy style is in place. Applying the theme again,
    // for example after a font change, therefore keeps the existing AppStyle instead of installing
    // a new one. An absent property reads as false.
    if (!app.property("velgrunStyle").toBool()) {
        // QApplication takes ownership of the style passed to setStyle.
        QApplication::setStyle(new AppStyle);
        app.setProperty("velgrunStyle", true);
    }
    QApplication::setPalette(palette);
    app.setStyleSheet(styleSheet);
    // The font goes last: the first style sheet installs a style of its own, and a new style
    // gives menus, tooltips, message boxes and item views the platform's fonts for their kind
    // again (Windows names its own). Setting the application's font drops those, so that every
    // widget is in the program's type however many times the theme was applied.
    QApplication::setFont(font);
    FocusRing::install(app);
    Clickable::installReturnKey(app);
}

// The AppTheme is a temporary here. Callers that need its values, such as scaffoldBackground or
// dividerColor, must call build themselves.
void AppTheme::apply(QApplication &app, const QString &fontKey) { build(fontKey).applyTo(app); }

// Only the settings' fontFamily is passed on as the font key; the colours are whatever AppColors
// holds at this moment.
void AppTheme::apply(QApplication &app, const ThemeSettings &settings) { apply(app, settings.fontFamily); }
