// The appearance screen: what it starts from, the changed flag and the buttons it shows, the
// swatches and their check marks, the preview's tones, font and name, the colour picker, and the
// save (what it stores, what it applies, and a preference store that refuses the write).
#include "core/controls/appprimarybutton.h"
#include "core/controls/apptextfield.h"
#include "core/controls/messagebar.h"
#include "core/controls/pageheader.h"
#include "core/providers/theme_provider.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "platform/preferences.h"
#include "screens/admin/settingsscreen.h"
#include "screens/admin/settingsviews.h"
#include "support/await.h"
#include "support/screenfixture.h"
#include "widgets/colorpicker.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Each test builds its own window through open(); init gives the fixture a fresh state, and
// cleanup destroys the window, clears the fixture and puts the colours back to white on black, so
// no test sees another test's stored keys or theme.
class TestSettingsScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // The screen is a child of the window, so resetting the window deletes it; that is why cleanup
    // only nulls this pointer.
    SettingsScreen *screen = nullptr;

    // Both the window and the screen get 1280×800, so layout-dependent checks start from a known
    // width, and showing the window makes isVisible() meaningful for the button checks. Calling
    // open() again replaces the window and destroys the previous screen with it.
    SettingsScreen *open()
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        screen = new SettingsScreen(window.get());
        screen->resize(1280, 800);
        window->show();
        return screen;
    }
    // All three buttons must be visible; a mix of shown and hidden fails both this and
    // buttonsHidden(), so the two helpers are not simple negations of each other.
    bool buttonsShown() const
    {
        return screen->resetButton()->isVisible() && screen->saveButton()->isVisible()
            && screen->saveChangesButton()->isVisible();
    }
    bool buttonsHidden() const
    {
        return !screen->resetButton()->isVisible() && !screen->saveButton()->isVisible()
            && !screen->saveChangesButton()->isVisible();
    }
    PreferenceStore &prefs() const { return services->preferences(); }
    // Theme settings live under keys that start with "ts_"; an empty result proves that nothing
    // was written to the store.
    QStringList themeKeys() const
    {
        QStringList out;
        for (const QString &k : prefs().keys())
            if (k.startsWith(u"ts_"_s))
                out.append(k);
        return out;
    }
    // Setting the text alone does not count as an edit (see typingAloneChangesNothing); only the
    // Return key press commits the name.
    void submitCompany(const QString &text)
    {
        QLineEdit *edit = screen->companyField()->lineEdit();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

private Q_SLOTS:
    // Fonts and theme are set up once for the whole run; cleanup re-applies only the colours.
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
    }

    void init() { fresh(); }

    void cleanup()
    {
        window.reset();
        screen = nullptr;
        clear();
        // A save applies colours globally through AppColors, so they are reset to the white accent
        // and black background that the default-state test expects.
        AppColors::apply({QColor::fromRgba(0xFFFFFFFFu), QColor::fromRgba(0xFF000000u)});
    }

    void opensWithTheDefaults()
    {
        // The settings have not loaded yet: the screen takes the defaults.
        open();
        QCOMPARE(screen->primary().rgba(), 0xFFFFFFFFu);
        QCOMPARE(screen->background().rgba(), 0xFF000000u);
        QCOMPARE(screen->fontFamily(), u"space_grotesk"_s);
        QCOMPARE(screen->companyField()->text(), u"Velgrun"_s);
        QVERIFY(!screen->isChanged());
        QVERIFY(buttonsHidden());
        QCOMPARE(screen->header()->title(), u"APPEARANCE"_s);
        // Only the white accent swatch is checked. No background choice is pure black, so no
        // background swatch is checked, while the row still shows the value #000000.
        for (SettingsSwatch *s : screen->accentSwatches())
            QCOMPARE(s->isSelected(), s->color().rgba() == 0xFFFFFFFFu);
        for (SettingsSwatch *s : screen->backgroundSwatches())
            QVERIFY(!s->isSelected());
        QCOMPARE(screen->backgroundRow()->valueText(), u"#000000"_s);
        QCOMPARE(screen->accentRow()->valueText(), u"#FFFFFF"_s);
        QCOMPARE(screen->accentRow()->label(), u"Custom"_s);
        for (SettingsFontChip *chip : screen->fontChips())
            QCOMPARE(chip->isSelected(), chip->key() == u"space_grotesk"_s);
        // Five chips, the first being the system default; clicking chip 0 stores the key "system".
        QCOMPARE(screen->fontChips().size(), 5);
        QCOMPARE(screen->fontChips().first()->label(), u"System default"_s);
    }

    void opensWithTheStoredSettings()
    {
        // The settings are saved and awaited before open(), so the screen reads them when it is
        // built.
        ThemeSettings s;
        s.primary = QColor::fromRgba(0xFF6366F1u);
        s.background = QColor::fromRgba(0xFF111111u);
        s.fontFamily = u"roboto"_s;
        s.companyName = u"Acme"_s;
        testing::await(container().notifier(themeSettingsProvider).save(s));
        open();
        QCOMPARE(screen->primary().rgba(), 0xFF6366F1u);
        // 0xFF6366F1 is accent choice 1, 0xFF111111 is background choice 5, and "roboto" is font
        // chip 4.
        QVERIFY(screen->accentSwatches()[1]->isSelected());
        QVERIFY(screen->backgroundSwatches()[5]->isSelected());
        QCOMPARE(screen->companyField()->text(), u"Acme"_s);
        QCOMPARE(screen->accentRow()->valueText(), u"#6366F1"_s);
        QVERIFY(screen->fontChips()[4]->isSelected());
    }

    void checkColour_data()
    {
        QTest::addColumn<quint32>("argb");
        QTest::addColumn<bool>("black");
        // The check mark is black only on these three light choices and white on every other
        // accent and background choice; each row is named by its hex value.
        const QList<quint32> blacks{0xFF4ED8F0u, 0xFFF59E0Bu, 0xFFFFFFFFu};
        for (quint32 c : SettingsScreen::accentChoices() + SettingsScreen::backgroundChoices())
            QTest::addRow("%08X", c) << c << blacks.contains(c);
    }
    void checkColour()
    {
        QFETCH(quint32, argb);
        QFETCH(bool, black);
        QCOMPARE(admin::checkColorOn(AppColors::argb(argb)).rgba(), black ? 0xFF000000u : 0xFFFFFFFFu);
    }

    void previewTones_data()
    {
        QTest::addColumn<quint32>("background");
        QTest::addColumn<double>("surfaceL");
        QTest::addColumn<double>("borderL");
        // The surface is the background lightness plus 0.04 and the border plus 0.12, capped at
        // 1.0. For example, 0x11 / 255 ≈ 0.0667 gives a surface of about 0.1067 and a border of
        // about 0.1867, each checked to within 0.005.
        QTest::newRow("pure black") << 0xFF000000u << 0.04 << 0.12;
        QTest::newRow("0x111111") << 0xFF111111u << 0.0667 + 0.04 << 0.0667 + 0.12;
        QTest::newRow("white clamps") << 0xFFFFFFFFu << 1.0 << 1.0;
    }
    void previewTones()
    {
        QFETCH(quint32, background);
        QFETCH(double, surfaceL);
        QFETCH(double, borderL);
        SettingsPreview preview;
        preview.setValues(Qt::white, AppColors::argb(background), u"system"_s, u"X"_s);
        QVERIFY(qAbs(preview.surfaceTone().lightnessF() - surfaceL) < 0.005);
        QVERIFY(qAbs(preview.borderTone().lightnessF() - borderL) < 0.005);
        // The derived surface must stay fully opaque.
        QCOMPARE(preview.surfaceTone().alpha(), 255);
        // Never the fixed tones of the theme for pure black.
        QVERIFY(preview.surfaceTone().rgba() != 0xFF0B0F14u);
    }

    // The preview's "+ New" reads on its accent box: white on a dark accent, dark on white.
    void previewNewLabelReads_data()
    {
        QTest::addColumn<quint32>("accent");
        QTest::addColumn<bool>("darkText");
        QTest::newRow("white default") << 0xFFFFFFFFu << true;
        QTest::newRow("indigo") << 0xFF3F51B5u << false;
    }
    void previewNewLabelReads()
    {
        QFETCH(quint32, accent);
        QFETCH(bool, darkText);
        SettingsPreview preview;
        preview.resize(600, 120);
        preview.setValues(AppColors::argb(accent), Qt::black, u"system"_s, u"X"_s);
        const QImage picture = preview.grab().toImage();
        // The box stands at the bottom right of the page part, 14 in from the edges, 20 high.
        const QRect box(600 - 14 - 30, 120 - 14 - 20 + 3, 30, 14);
        int text = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Dark pixels (gray below 100) are counted when dark text is expected, and bright
                // ones (gray above 200) otherwise; more than four such pixels shows that glyphs
                // are drawn in the readable tone against the accent.
                text += darkText ? qGray(c.rgb()) < 100 : qGray(c.rgb()) > 200;
            }
        QVERIFY2(text > 4, qPrintable(QString::number(text)));
    }

    void previewFont_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("family"); // "" for the default font
        QTest::newRow("space grotesk") << u"space_grotesk"_s << u"space grotesk"_s;
        QTest::newRow("dm sans") << u"dm_sans"_s << u"dm sans"_s;
        // Each underscore becomes one space, so two underscores give two spaces. "system" yields
        // no family, which value_or turns into the empty string.
        QTest::newRow("two underscores") << u"a__b"_s << u"a  b"_s;
        QTest::newRow("system") << u"system"_s << QString();
    }
    void previewFont()
    {
        QFETCH(QString, key);
        QFETCH(QString, family);
        QCOMPARE(admin::previewFamily(key).value_or(QString()), family);
    }

    // Every row repeats a value that is already in place: the last accent swatch is the selected
    // white, chip 1 is the chosen space_grotesk, the company is resubmitted unchanged, and reset
    // runs on the defaults. The flag must still turn on in each case.
    void everyEditMarksAChange_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("selected accent swatch") << u"accent"_s;
        QTest::newRow("background swatch") << u"background"_s;
        QTest::newRow("font chip already chosen") << u"font"_s;
        QTest::newRow("company on Enter") << u"company"_s;
        QTest::newRow("reset defaults") << u"reset"_s;
    }
    void everyEditMarksAChange()
    {
        QFETCH(QString, edit);
        open();
        if (edit == u"accent"_s)
            QTest::mouseClick(screen->accentSwatches().last(), Qt::LeftButton);
        else if (edit == u"background"_s)
            QTest::mouseClick(screen->backgroundSwatches().first(), Qt::LeftButton);
        else if (edit == u"font"_s)
            QTest::mouseClick(screen->fontChips()[1], Qt::LeftButton);
        else if (edit == u"company"_s)
            submitCompany(u"Velgrun"_s);
        else
            screen->reset();
        QVERIFY(screen->isChanged());
        QVERIFY(buttonsShown());
        // While changes are pending, the page header carries two actions.
        QCOMPARE(screen->header()->actions().size(), 2);
    }

    void typingAloneChangesNothing()
    {
        open();
        // setText does not send Return, so the preview keeps the old name until another edit
        // redraws it.
        screen->companyField()->lineEdit()->setText(u"Nuovo nome"_s);
        QVERIFY(!screen->isChanged());
        QVERIFY(buttonsHidden());
        QCOMPARE(screen->preview()->companyName(), u"Velgrun"_s);
        // Any other change redraws the preview with the typed name.
        QTest::mouseClick(screen->accentSwatches()[2], Qt::LeftButton);
        QCOMPARE(screen->preview()->companyName(), u"Nuovo nome"_s);
        // Accent choice 2 is 0xFF8B5CF6; selecting it clears the check on the last swatch, which
        // was the default white.
        QCOMPARE(screen->primary().rgba(), 0xFF8B5CF6u);
        QVERIFY(screen->accentSwatches()[2]->isSelected());
        QVERIFY(!screen->accentSwatches().last()->isSelected());
    }

    void companyNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        // The preview shows the text as typed unless it is empty, in which case it shows the
        // default name. The store gets the trimmed text, falling back to the default name when
        // nothing is left, as with "   ".
        QTest::newRow("empty") << QString() << u"Velgrun"_s << u"Velgrun"_s;
        QTest::newRow("blanks") << u"   "_s << u"   "_s << u"Velgrun"_s;
        QTest::newRow("padded") << u"  Acme  "_s << u"  Acme  "_s << u"Acme"_s;
    }
    void companyNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        open();
        submitCompany(typed);
        QCOMPARE(screen->preview()->companyName(), shown);
        // The window must be active and the focus on the save button so the test can see where the
        // focus lands once the buttons hide after the save.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        screen->saveButton()->setFocus();
        screen->save();
        // The save runs asynchronously; QTRY polls until the screen leaves the saving state.
        QTRY_VERIFY(!screen->isSaving());
        QCOMPARE(prefs().getString(u"ts_company"_s), std::optional<QString>(stored));
        // The field is not rewritten, and the focus of the button that went away waits on the
        // page rather than in the field with its text selected.
        QCOMPARE(screen->companyField()->text(), typed);
        QVERIFY(buttonsHidden());
        QVERIFY(!screen->companyField()->lineEdit()->hasFocus());
        QVERIFY(!screen->companyField()->lineEdit()->hasSelectedText());
    }

    void saveStoresAndApplies()
    {
        open();
        // The first swatch of each row and the first chip store 0xFF4ED8F0, 0xFF08080A and
        // "system". The colours are kept as qint64 copies of their unsigned ARGB values.
        QTest::mouseClick(screen->accentSwatches()[0], Qt::LeftButton);
        QTest::mouseClick(screen->backgroundSwatches()[0], Qt::LeftButton);
        QTest::mouseClick(screen->fontChips()[0], Qt::LeftButton);
        submitCompany(u"Acme"_s);
        screen->save();
        QTRY_VERIFY(!screen->isSaving());
        QVERIFY(!screen->isChanged());
        QVERIFY(buttonsHidden());
        QCOMPARE(prefs().getInt(u"ts_primary"_s), std::optional<qint64>(qint64(0xFF4ED8F0u)));
        QCOMPARE(prefs().getInt(u"ts_background"_s), std::optional<qint64>(qint64(0xFF08080Au)));
        QCOMPARE(prefs().getString(u"ts_font"_s), std::optional<QString>(u"system"_s));
        QCOMPARE(prefs().getString(u"ts_company"_s), std::optional<QString>(u"Acme"_s));
        // A successful save also updates the global colours and the theme provider, whose title is
        // now the company name.
        QCOMPARE(AppColors::primary.rgba(), 0xFF4ED8F0u);
        QCOMPARE(AppColors::background.rgba(), 0xFF08080Au);
        QCOMPARE(theme::themeTitle(container().read(themeSettingsProvider)), u"Acme"_s);
    }

    // After a save the open screen takes the new look at once: the page background and the input
    // fill of the moment, as the application root applies the new theme.
    void savedLookShowsAtOnce()
    {
        open();
        QTRY_VERIFY(screen->isVisible());
        auto *inner = screen->findChild<QWidget *>(u"settingsInner"_s);
        QVERIFY(inner);
        // Background choice 5 is 0xFF111111.
        QTest::mouseClick(screen->backgroundSwatches()[5], Qt::LeftButton);
        screen->save();
        QTRY_VERIFY(!screen->isSaving());
        QCOMPARE(AppColors::background.rgba(), 0xFF111111u);
        // Re-applying the theme rebuilds the application style from the new AppColors. The page
        // pixel at (4,4) and a pixel near the right edge of the field must then match the new
        // background and input fill.
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QApplication::processEvents();
        const QImage page = inner->grab().toImage();
        QCOMPARE(QColor(page.pixel(4, 4)).rgb(), AppColors::background.rgb());
        AppTextField *field = screen->companyField();
        const QImage box = field->grab().toImage();
        QCOMPARE(QColor(box.pixel(box.width() - 6, 4)).rgb(), AppColors::inputFill.rgb());
        // The global colours and style are put back to white on black before the next test.
        AppColors::apply({QColor(Qt::white), QColor(Qt::black)});
        AppTheme::apply(*qApp, u"space_grotesk"_s);
    }

    // The column is as wide as the page allows, up to 680 pixels, and centred.
    void columnWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 600;
    }
    void columnWidth()
    {
        QFETCH(int, width);
        open();
        screen->resize(width, 800);
        auto *box = screen->findChild<QWidget *>(u"settingsColumn"_s);
        auto *inner = screen->findChild<QWidget *>(u"settingsInner"_s);
        QVERIFY(box && inner);
        // The column is 680 wide, or the inner width minus 64 when that is smaller; an inner width
        // of 600, for example, gives 536.
        QTRY_COMPARE(box->width(), std::min(680, inner->width() - 64));
        const int left = box->x();
        const int right = inner->width() - box->geometry().right() - 1;
        // The left and right margins may differ by one pixel when the leftover width is odd.
        QVERIFY2(std::abs(left - right) <= 1, qPrintable(u"%1 %2"_s.arg(left).arg(right)));
    }

    void refusedWriteKeepsTheEdits()
    {
        open();
        // Accent choice 3 is 0xFFEC4899.
        QTest::mouseClick(screen->accentSwatches()[3], Qt::LeftButton);
        // The preference file's place is taken by a folder: the write fails.
        QVERIFY(QDir().mkpath(prefs().filePath()));
        screen->save();
        QTRY_VERIFY(!screen->isSaving());
        QVERIFY(screen->isChanged());
        QVERIFY(buttonsShown());
        // After the failure, neither save button may stay in its loading state.
        QVERIFY(!screen->saveButton()->isLoading());
        QVERIFY(!screen->saveChangesButton()->isLoading());
        MessageBar *bar = MessageBar::current(screen);
        QVERIFY(bar);
        QVERIFY2(bar->text().startsWith(u"Error: PreferenceError: "_s), qPrintable(bar->text()));
        // A failed write applies nothing globally, while the screen keeps the edited accent.
        QCOMPARE(AppColors::primary.rgba(), 0xFFFFFFFFu);
        QCOMPARE(screen->primary().rgba(), 0xFFEC4899u);
    }

    void leavingStoresNothing()
    {
        open();
        QTest::mouseClick(screen->accentSwatches()[3], Qt::LeftButton);
        screen->reset();
        QVERIFY(screen->isChanged());
        // Destroying the window destroys the screen along with its pending edits; no "ts_" key may
        // have been written.
        window.reset();
        QVERIFY(themeKeys().isEmpty());
        // Coming back starts from what is stored.
        open();
        QVERIFY(!screen->isChanged());
        QCOMPARE(screen->primary().rgba(), 0xFFFFFFFFu);
    }

    // Only primary, font and company are set, so the stored background stays at its default.
    void resetGivesTheDefaults()
    {
        ThemeSettings s;
        s.primary = QColor::fromRgba(0xFF6366F1u);
        s.fontFamily = u"inter"_s;
        s.companyName = u"Acme"_s;
        testing::await(container().notifier(themeSettingsProvider).save(s));
        open();
        screen->reset();
        QCOMPARE(screen->primary().rgba(), 0xFFFFFFFFu);
        QCOMPARE(screen->background().rgba(), 0xFF000000u);
        QCOMPARE(screen->fontFamily(), u"space_grotesk"_s);
        QCOMPARE(screen->companyField()->text(), u"Velgrun"_s);
        // Reset changes only the values on the screen; the store keeps the saved accent until a
        // save.
        QCOMPARE(prefs().getInt(u"ts_primary"_s), std::optional<qint64>(qint64(0xFF6366F1u)));
    }

    void pickerApplies_data()
    {
        QTest::addColumn<bool>("accent");
        QTest::addColumn<bool>("apply");
        QTest::newRow("accent applied") << true << true;
        QTest::newRow("accent cancelled") << true << false;
        QTest::newRow("background applied") << false << true;
    }
    void pickerApplies()
    {
        QFETCH(bool, accent);
        QFETCH(bool, apply);
        open();
        // The cast is needed because the two rows have different types in the conditional
        // expression.
        QTest::mouseClick(accent ? static_cast<QWidget *>(screen->accentRow()) : screen->backgroundRow(), Qt::LeftButton);
        ColorPickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = ColorPickerDialog::current(screen)));
        // The picker starts from the current value: white for the accent, black for the
        // background.
        QCOMPARE(picker->pendingColor().rgba(), accent ? 0xFFFFFFFFu : 0xFF000000u);
        picker->hexField()->setText(u"123456"_s);
        // setText does not emit textEdited, so the signal is emitted by hand for the picker to
        // take up the hex value.
        Q_EMIT picker->hexField()->textEdited(u"123456"_s);
        (apply ? picker->applyButton() : picker->cancelButton())->click();
        const QColor now = accent ? screen->primary() : screen->background();
        // Cancelling leaves the value and the changed flag as they were; applying sets 0xFF123456
        // and marks a change.
        QCOMPARE(now.rgba(), apply ? 0xFF123456u : (accent ? 0xFFFFFFFFu : 0xFF000000u));
        QCOMPARE(screen->isChanged(), apply);
        if (apply)
            QCOMPARE((accent ? screen->accentRow() : screen->backgroundRow())->valueText(), u"#123456"_s);
    }
};

QTEST_MAIN(TestSettingsScreen)
#include "tst_settingsscreen.moc"
