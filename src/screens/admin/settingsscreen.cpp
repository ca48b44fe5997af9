/*
 * Builds the appearance screen and holds its unsaved edits. The constructor takes the stored theme
 * settings once into m_primary, m_background, m_fontFamily and the company field, then lays out a
 * header, a preview card and cards of swatches, custom-colour rows and font chips in a centred
 * scrolling column. Every edit goes through a setter that calls markDirty, which sets m_changed
 * and calls refresh. refresh is the one place that pushes this state into the swatches, chips,
 * rows, preview and the reset and save buttons. save sets m_saving and hands a snapshot of the
 * edits to runSave, which stores it asynchronously and clears m_saving when it ends, and m_changed
 * too on success.
 */
#include "screens/admin/settingsscreen.h"

#include "core/controls/appprimarybutton.h"
#include "core/controls/apptextfield.h"
#include "core/controls/focusring.h"
#include "core/controls/messagebar.h"
#include "core/controls/pageheader.h"
#include "core/providers/theme_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "platform/async.h"
#include "screens/admin/settingsviews.h"
#include "widgets/colorpicker.h"
#include "widgets/flowlayout.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Shown as the field's hint, used by the preview when the field is empty, saved when the field is
// empty or only spaces, and written into the field by reset.
const QString settingsDefaultCompany = QStringLiteral("Velgrun");

// Puts the widgets into a new parentless box laid out by a FlowLayout with no margins; the box
// gets its parent when the caller adds it to a layout.
QWidget *settingsFlow(const QList<QWidget *> &items)
{
    auto *box = new QWidget;
    auto *flow = new FlowLayout(box, 10, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : items)
        flow->addWidget(w);
    return box;
}

// The scrolling page under the column, in the page background of the moment: a saved background
// shows at once.
class SettingsPageGround : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::background);
    }
};

} // namespace

// Swatches are made in this order; refresh selects a swatch only when its rgba equals m_primary's
// exactly, so a custom colour that matches no entry leaves every accent swatch unselected.
const QList<quint32> &SettingsScreen::accentChoices()
{
    static const QList<quint32> choices{0xFF4ED8F0u, 0xFF6366F1u, 0xFF8B5CF6u, 0xFFEC4899u, 0xFFF59E0Bu,
                                        0xFF10B981u, 0xFFEF4444u, 0xFF3B82F6u, 0xFFF97316u, 0xFFFFFFFFu};
    return choices;
}

// Matched against m_background the same way as the accent choices, by exact rgba.
const QList<quint32> &SettingsScreen::backgroundChoices()
{
    static const QList<quint32> choices{0xFF08080Au, 0xFF0A0A0Fu, 0xFF080D08u, 0xFF0D0808u, 0xFF0A0808u, 0xFF111111u};
    return choices;
}

// Each pair is the key stored in the settings and the chip's label; refresh selects the chip whose
// key equals m_fontFamily.
const QList<QPair<QString, QString>> &SettingsScreen::fontChoices()
{
    static const QList<QPair<QString, QString>> choices{
        {QStringLiteral("system"), QStringLiteral("System default")},
        {QStringLiteral("space_grotesk"), QStringLiteral("Space Grotesk")},
        {QStringLiteral("inter"), QStringLiteral("Inter")},
        {QStringLiteral("dm_sans"), QStringLiteral("DM Sans")},
        {QStringLiteral("roboto"), QStringLiteral("Roboto")},
    };
    return choices;
}

SettingsScreen::SettingsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsScreen"));
    // The stored settings, taken once; the defaults while they load or after they failed.
    const ThemeSettings start =
        theme::currentThemeSettings(Services::instance().container().read(themeSettingsProvider)).value_or(ThemeSettings{});
    // Only the colours and the font key are copied into members; the company name lives in the
    // field alone and is set from start further down.
    m_primary = start.primary;
    m_background = start.background;
    m_fontFamily = start.fontFamily;

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // This button and both save buttons start hidden by the refresh at the end of the constructor
    // and show once m_changed is set.
    m_resetButton = new QPushButton(QStringLiteral("Reset defaults"));
    m_resetButton->setObjectName(QStringLiteral("settingsReset"));
    m_resetButton->setCursor(Qt::PointingHandCursor);
    m_resetButton->setFlat(true);
    m_resetButton->setAutoDefault(false);
    QFont small = m_resetButton->font();
    small.setPixelSize(12);
    m_resetButton->setFont(small);
    m_resetButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                                " padding: 6px 10px; }")
                                     .arg(AppColors::css(AppColors::white(0.54))));
    connect(m_resetButton, &QPushButton::clicked, this, &SettingsScreen::reset);
    // The header button and the bottom "Save changes" button both call save, whose m_saving guard
    // makes a press during a running save do nothing.
    m_saveButton = new AppPrimaryButton(QStringLiteral("Save"), [this] { save(); });
    m_saveButton->setObjectName(QStringLiteral("settingsSave"));
    m_header = new PageHeader(QStringLiteral("Appearance"), {m_resetButton, m_saveButton}, this);
    page->addWidget(m_header);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new SettingsPageGround;
    inner->setObjectName(QStringLiteral("settingsInner"));
    auto *centre = new QHBoxLayout(inner);
    centre->setContentsMargins(32, 32, 32, 32);
    centre->setSpacing(0);
    auto *columnBox = new QWidget(inner);
    columnBox->setObjectName(QStringLiteral("settingsColumn"));
    columnBox->setMaximumWidth(680);
    columnBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(columnBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    // Centred by the two stretches; the column itself takes all the width up to its maximum.
    centre->addStretch(0);
    centre->addWidget(columnBox, 1);
    centre->addStretch(0);
    // AlignTop keeps a column shorter than the viewport at the top instead of centring it
    // vertically.
    centre->setAlignment(columnBox, Qt::AlignTop);

    m_preview = new SettingsPreview;
    column->addWidget(new SettingsCard(QStringLiteral("Preview"), {}, m_preview));

    AppTextFieldOptions companyOptions;
    companyOptions.hint = settingsDefaultCompany;
    m_company = new AppTextField(companyOptions);
    m_company->setObjectName(QStringLiteral("settingsCompany"));
    m_company->setText(start.companyName);
    // Only a submitted edit marks the screen changed; until then the preview keeps the name it
    // last read in refresh.
    connect(m_company, &AppTextField::submitted, this, [this](const QString &) { markDirty(); });
    column->addWidget(new SettingsCard(QStringLiteral("Company name"), {}, m_company));

    QList<QWidget *> accents;
    for (quint32 argb : accentChoices()) {
        const QColor color = AppColors::argb(argb);
        // The colour is captured by value, so each swatch applies its own choice when pressed.
        auto *swatch = new SettingsSwatch(color, [this, color] { setPrimary(color); });
        m_accentSwatches.append(swatch);
        accents.append(swatch);
    }
    auto *accentBox = new QWidget;
    auto *accentCol = new QVBoxLayout(accentBox);
    accentCol->setContentsMargins(0, 0, 0, 0);
    accentCol->setSpacing(16);
    accentCol->addWidget(settingsFlow(accents));
    // Opens the colour picker; a swatch press and a picked colour both end in setPrimary.
    m_accentRow = new SettingsColorRow(QStringLiteral("Custom"), [this] { pickPrimary(); });
    accentCol->addWidget(m_accentRow);
    column->addWidget(
        new SettingsCard(QStringLiteral("Accent colour"), QStringLiteral("Used for buttons, active states and highlights"), accentBox));

    QList<QWidget *> backgrounds;
    for (quint32 argb : backgroundChoices()) {
        const QColor color = AppColors::argb(argb);
        auto *swatch = new SettingsSwatch(color, [this, color] { setBackground(color); });
        m_backgroundSwatches.append(swatch);
        backgrounds.append(swatch);
    }
    auto *backgroundBox = new QWidget;
    auto *backgroundCol = new QVBoxLayout(backgroundBox);
    backgroundCol->setContentsMargins(0, 0, 0, 0);
    backgroundCol->setSpacing(16);
    backgroundCol->addWidget(settingsFlow(backgrounds));
    m_backgroundRow = new SettingsColorRow(QStringLiteral("Custom"), [this] { pickBackground(); });
    backgroundCol->addWidget(m_backgroundRow);
    column->addWidget(new SettingsCard(QStringLiteral("Background colour"),
                                       QStringLiteral("Base dark colour \u2014 surfaces are derived automatically"),
                                       backgroundBox));

    QList<QWidget *> chips;
    for (const auto &[key, label] : fontChoices()) {
        // A copy of the key for the lambda to capture by value, so each chip sets its own key.
        const QString k = key;
        auto *chip = new SettingsFontChip(key, label, [this, k] { setFontFamily(k); });
        m_fontChips.append(chip);
        chips.append(chip);
    }
    column->addWidget(new SettingsCard(QStringLiteral("Font family"), {}, settingsFlow(chips)));

    m_saveChangesSpace = new QWidget;
    // The spacer is hidden with the bottom button by refresh; a vertical layout skips hidden
    // widgets and their spacing, so the column then ends at the font card.
    m_saveChangesSpace->setFixedHeight(40 - 24);
    column->addWidget(m_saveChangesSpace);
    m_saveChanges = new AppPrimaryButton(QStringLiteral("Save changes"), [this] { save(); });
    m_saveChanges->setObjectName(QStringLiteral("settingsSaveChanges"));
    column->addWidget(m_saveChanges);
    column->addStretch(1);

    scroll->setWidget(inner);
    page->addWidget(scroll, 1);
    // m_changed starts false, so this first pass selects the stored values and hides the reset and
    // save buttons.
    refresh();
}

QString SettingsScreen::previewCompany() const
{
    const QString text = m_company->text();
    return text.isEmpty() ? settingsDefaultCompany : text;
}

// Recomputes every derived view from the members, so the order of edits never matters: selection
// is by exact rgba or key equality, and the preview gets the current company from previewCompany.
void SettingsScreen::refresh()
{
    for (SettingsSwatch *s : std::as_const(m_accentSwatches))
        s->setSelected(s->color().rgba() == m_primary.rgba());
    for (SettingsSwatch *s : std::as_const(m_backgroundSwatches))
        s->setSelected(s->color().rgba() == m_background.rgba());
    m_accentRow->setColor(m_primary);
    m_backgroundRow->setColor(m_background);
    for (SettingsFontChip *chip : std::as_const(m_fontChips))
        chip->setSelected(chip->key() == m_fontFamily);
    m_preview->setValues(m_primary, m_background, m_fontFamily, previewCompany());
    if (!m_changed) {
        // The buttons go with the changes: the focus waits on the page rather than moving on to
        // the company name with its text selected.
        for (QWidget *leaving : {static_cast<QWidget *>(m_resetButton), static_cast<QWidget *>(m_saveButton),
                                 static_cast<QWidget *>(m_saveChanges)})
            focuskeep::park(leaving);
    }
    // The parking above runs before these calls hide the buttons that may hold the focus.
    m_resetButton->setVisible(m_changed);
    m_saveButton->setVisible(m_changed);
    // The loading state follows m_saving even while the buttons are hidden.
    m_saveButton->setLoading(m_saving);
    m_saveChangesSpace->setVisible(m_changed);
    m_saveChanges->setVisible(m_changed);
    m_saveChanges->setLoading(m_saving);
}

// Sets the flag before refresh so the reset and save buttons show in the same pass.
void SettingsScreen::markDirty()
{
    m_changed = true;
    refresh();
}

void SettingsScreen::setPrimary(const QColor &color)
{
    m_primary = color;
    markDirty();
}

void SettingsScreen::setBackground(const QColor &color)
{
    m_background = color;
    markDirty();
}

void SettingsScreen::setFontFamily(const QString &key)
{
    m_fontFamily = key;
    markDirty();
}

// Defaults come from a default-constructed ThemeSettings and are only shown and marked changed
// here; nothing is stored until a later save.
void SettingsScreen::reset()
{
    const ThemeSettings defaults;
    m_primary = defaults.primary;
    m_background = defaults.background;
    m_fontFamily = defaults.fontFamily;
    m_company->setText(settingsDefaultCompany);
    markDirty();
}

// The guarded pointer drops a colour that arrives after the screen has been destroyed.
void SettingsScreen::pickPrimary()
{
    QPointer<SettingsScreen> self(this);
    ColorPickerDialog::pick(this, m_primary, [self](const QColor &color) {
        if (self)
            self->setPrimary(color);
    });
}

void SettingsScreen::pickBackground()
{
    QPointer<SettingsScreen> self(this);
    ColorPickerDialog::pick(this, m_background, [self](const QColor &color) {
        if (self)
            self->setBackground(color);
    });
}

// refresh runs before runSave so both save buttons show their loading state while the save is
// under way.
void SettingsScreen::save()
{
    if (m_saving)
        return;
    m_saving = true;
    refresh();
    runSave();
}

void SettingsScreen::runSave()
{
    ThemeSettings settings;
    settings.primary = m_primary;
    settings.background = m_background;
    settings.fontFamily = m_fontFamily;
    // Worked example: "  North  " is saved as "North"; "" or "   " is saved as the default name.
    const QString trimmed = m_company->text().trimmed();
    settings.companyName = trimmed.isEmpty() ? settingsDefaultCompany : trimmed;
    // The settings are captured by value, so edits made while the save runs do not change what is
    // stored.
    QPointer<SettingsScreen> self(this);
    async::spawn([self, settings]() -> QCoro::Task<> {
        // The failure is kept and dealt with after the try, once the screen is known to still
        // exist, so a screen closed during the save gets no callbacks.
        std::exception_ptr failure;
        try {
            QCoro::Task<void> saving = Services::instance().container().notifier(themeSettingsProvider).save(settings);
            co_await std::move(saving);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        // Cleared on both outcomes so the buttons leave their loading state and save can run
        // again.
        self->m_saving = false;
        if (failure) {
            // The edits stay, so the user can try again.
            self->refresh();
            MessageBar::show(self, QStringLiteral("Error: ") + errors::errorText(failure));
            co_return;
        }
        // Only success clears m_changed, which hides the reset and save buttons in the refresh
        // that follows.
        self->m_changed = false;
        self->refresh();
    });
}
