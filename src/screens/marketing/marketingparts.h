#pragma once
// The small pieces the public pages share: their text tones, plain-text labels, the tag chip, a
// painted card and a card that reacts to a tap anywhere.
#include "core/controls/clickable.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QWidget>
#include <functional>

namespace marketing {

// The text tones of the public pages.
QColor lightText();
QColor softText(); // white at 62 %
QColor mutedText(); // white at 54 %

// A plain-text label in `color` at `px` pixels and `weight` (400 regular to 800 extra-bold);
// `spacing` widens the letters by that many percent.
QLabel *mkLabel(const QString &text, const QColor &color, qreal px, int weight, QWidget *parent, qreal spacing = 100);
// The same, wrapping.
QLabel *mkWrapLabel(const QString &text, const QColor &color, qreal px, int weight, QWidget *parent);

// The small chip of the meta rows and of the skills list.
class TagChip : public QWidget {
    Q_OBJECT
public:
    explicit TagChip(const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QFont chipFont() const;
    QString m_text;
};

// A rounded card painted from the theme at every paint: fill (or a gradient from fillFn), outline.
// A rounded card; with an action it is a button (Clickable) drawing its own rounded focus outline.
class MkCard : public Clickable {
    Q_OBJECT
public:
    using BrushFn = std::function<QBrush(const QRectF &)>;
    using ColorFn = std::function<QColor()>;

    explicit MkCard(qreal radius, BrushFn fill, ColorFn border, QWidget *parent = nullptr);
    // A tap anywhere on the card (press and release inside) runs `action`.
    void setOnTap(std::function<void()> action);

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *) override;
    // Without an action a press belongs to what lies under the card.
    bool hitButton(const QPoint &pos) const override;

private:
    qreal m_radius;
    BrushFn m_fill;
    ColorFn m_border;
    std::function<void()> m_onTap;
};

// A solid brush of a colour read at paint time.
MkCard::BrushFn solid(std::function<QColor()> color);

// Opens an address outside the program, silently.
void openUrl(const QString &address);

} // namespace marketing
