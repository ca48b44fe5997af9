#pragma once
// The appearance screen: the accent and background colours, the font and the company name of this
// client on this account, with a live miniature of the window, stored through the appearance
// settings. It takes the stored settings once when it opens; leaving it discards unsaved edits.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class AppPrimaryButton;
class AppTextField;
class PageHeader;
class QPushButton;
class SettingsColorRow;
class SettingsFontChip;
class SettingsPreview;
class SettingsSwatch;

class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget *parent = nullptr);

    // The choices of the screen, in their order.
    static const QList<quint32> &accentChoices();
    static const QList<quint32> &backgroundChoices();
    static const QList<QPair<QString, QString>> &fontChoices(); // key, label

    QColor primary() const { return m_primary; }
    QColor background() const { return m_background; }
    QString fontFamily() const { return m_fontFamily; }
    bool isChanged() const { return m_changed; }
    bool isSaving() const { return m_saving; }
    // The company name the preview shows: the field's text when not empty, else "Velgrun".
    QString previewCompany() const;

    PageHeader *header() const { return m_header; }
    QPushButton *resetButton() const { return m_resetButton; }
    AppPrimaryButton *saveButton() const { return m_saveButton; }
    AppPrimaryButton *saveChangesButton() const { return m_saveChanges; }
    AppTextField *companyField() const { return m_company; }
    SettingsPreview *preview() const { return m_preview; }
    const QList<SettingsSwatch *> &accentSwatches() const { return m_accentSwatches; }
    const QList<SettingsSwatch *> &backgroundSwatches() const { return m_backgroundSwatches; }
    SettingsColorRow *accentRow() const { return m_accentRow; }
    SettingsColorRow *backgroundRow() const { return m_backgroundRow; }
    const QList<SettingsFontChip *> &fontChips() const { return m_fontChips; }

    // The actions of the screen.
    void markDirty();
    void save();
    void reset();
    void setPrimary(const QColor &color);
    void setBackground(const QColor &color);
    void setFontFamily(const QString &key);
    // Opens the colour picker at the accent or the background; an applied colour is taken.
    void pickPrimary();
    void pickBackground();

private:
    void refresh();
    void runSave();

    QColor m_primary;
    QColor m_background;
    QString m_fontFamily;
    bool m_changed = false;
    bool m_saving = false;

    PageHeader *m_header;
    QPushButton *m_resetButton;
    AppPrimaryButton *m_saveButton;
    AppPrimaryButton *m_saveChanges;
    QWidget *m_saveChangesSpace;
    AppTextField *m_company;
    SettingsPreview *m_preview;
    QList<SettingsSwatch *> m_accentSwatches;
    QList<SettingsSwatch *> m_backgroundSwatches;
    SettingsColorRow *m_accentRow;
    SettingsColorRow *m_backgroundRow;
    QList<SettingsFontChip *> m_fontChips;
};
