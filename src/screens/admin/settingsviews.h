#pragma once
// The small views of the appearance screen: a titled section, a colour swatch, the "Custom" colour
// row, a font chip and the miniature of the signed-in window.
#include "core/controls/clickable.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;
class QVBoxLayout;

namespace admin {

// The HSL lightness of `color` raised by `amount`, clamped to 0..1; hue, saturation and alpha kept.
QColor lighter(const QColor &color, double amount);
// The relative luminance of a colour (sRGB channels linearised).
double relativeLuminance(const QColor &color);
// The check mark's colour on a swatch: black above a relative luminance of 0.4, else white.
QColor checkColorOn(const QColor &color);
// "#RRGGBB" in capitals.
QString hexText(const QColor &color);
// The font family a font key asks for: the key with every "_" read as a blank; none for "system".
std::optional<QString> previewFamily(const QString &fontKey);

} // namespace admin

// Pointer-over and press handling shared by the pressable views, with a 130 ms look change; a
// button to the keyboard and to screen readers (Clickable).
class SettingsPressable : public Clickable {
    Q_OBJECT
public:
    explicit SettingsPressable(std::function<void()> onPressed, QWidget *parent = nullptr);
    // Runs the action as a press does.
    void press();

protected:
    void hoverChanged(bool hovered) override;
    // 0..1: how far the look has moved towards the pointer-over state.
    qreal hoverT() const { return m_hoverT; }
    void animateHover();

private:
    std::function<void()> m_onPressed;
    qreal m_hoverT = 0;
    QVariantAnimation *m_anim;
};

// A titled section on the surface colour.
class SettingsCard : public QWidget {
    Q_OBJECT
public:
    SettingsCard(const QString &title, const QString &subtitle, QWidget *content, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};

class SettingsSwatch : public SettingsPressable {
    Q_OBJECT
public:
    SettingsSwatch(const QColor &color, std::function<void()> onPressed, QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The ring's colour and width as drawn at rest.
    QColor ringColor() const;
    qreal ringWidth() const { return m_selected ? 2.5 : 1.5; }
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_color;
    bool m_selected = false;
};

class SettingsColorRow : public SettingsPressable {
    Q_OBJECT
public:
    SettingsColorRow(const QString &label, std::function<void()> onPressed, QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    QString label() const { return m_label; }
    QString valueText() const { return admin::hexText(m_color); }
    QSize sizeHint() const override { return {300, 42}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_label;
    QColor m_color;
};

class SettingsFontChip : public SettingsPressable {
    Q_OBJECT
public:
    SettingsFontChip(const QString &key, const QString &label, std::function<void()> onPressed, QWidget *parent = nullptr);
    QString key() const { return m_key; }
    QString label() const { return m_label; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QFont labelFont() const;
    QString m_key;
    QString m_label;
    bool m_selected = false;
};

// The miniature of the signed-in window in the chosen values.
class SettingsPreview : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPreview(QWidget *parent = nullptr);
    void setValues(const QColor &accent, const QColor &background, const QString &fontKey, const QString &companyName);

    QColor accent() const { return m_accent; }
    QColor background() const { return m_background; }
    // The background with its HSL lightness raised by 0.04 and by 0.12.
    QColor surfaceTone() const { return admin::lighter(m_background, 0.04); }
    QColor borderTone() const { return admin::lighter(m_background, 0.12); }
    QString companyName() const { return m_company; }
    // The font the company name is drawn in.
    QFont companyFont() const;

    QSize sizeHint() const override { return {600, 120}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_accent;
    QColor m_background;
    QString m_fontKey;
    QString m_company;
};
