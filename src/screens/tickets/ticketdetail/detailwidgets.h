#pragma once
// Small views of the ticket detail: the square icon button, a one-line text cut with an
// ellipsis, a wrapping row, the switch and the pop-up menus with coloured entries.
#include "core/controls/clickable.h"
#include "widgets/flowlayout.h"
#include <QAbstractButton>
#include <QColor>
#include <QLayout>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class AppTextField;
class QMenu;
class QVariantAnimation;

namespace ticketdetail {

// A small square icon button; the square takes the hover colour and the icon brightens while the
// pointer is over it. The keyboard reaches and presses it as any button; it is named by its
// tooltip (or setAccessibleName where it has none).
class IconBtn : public Clickable {
    Q_OBJECT
public:
    IconBtn(const QString &icon, const QString &tooltip, std::function<void()> onTap, QWidget *parent = nullptr);
    void setOnTap(std::function<void()> onTap) { setOnClicked(std::move(onTap)); }
    // A press (also Space, Return or the Menu key) opens `menu` under the button; opened from the
    // keyboard it starts at its first entry.
    void setMenu(QMenu *menu);
    QMenu *menu() const { return m_menu; }
    // Turns the drawn icon (the horizontal dots are the vertical ones turned by 90 degrees).
    void setIconRotation(qreal degrees);
    QSize sizeHint() const override { return {32, 32}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void hoverChanged(bool hovered) override;

private:
    QString m_icon;
    QMenu *m_menu = nullptr;
    qreal m_t = 0.0;
    qreal m_rotation = 0.0;
    QVariantAnimation *m_anim;
};

// One line of text cut with an ellipsis at the right; a cut text shows whole in its tooltip.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColor(const QColor &color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void refreshTip();

    QString m_text;
    QColor m_color;
};

// An on/off switch in the accent colour.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent *) override;
};

// A thin indeterminate progress bar in the accent colour.
class LinearProgress : public QWidget {
    Q_OBJECT
public:
    explicit LinearProgress(int thickness, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {120, m_thickness}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    int m_thickness;
    qreal m_phase = 0.0;
    QVariantAnimation *m_anim;
};

// Keeps a multi-line editor as high as its text, between 1 and maxLines lines (it scrolls
// beyond that). Does nothing for a single-line field.
void fitToLines(AppTextField *field, int maxLines);

// One entry of a pop-up menu: its value, its text and an optional colour of the text.
struct MenuEntry {
    QString value;
    QString text;
    QColor color;
};

// A menu under `anchor` whose entries, chosen, call onChoose with their value. The entries are
// actions named after their values (findChild<QAction *>("delete")).
QMenu *makeMenu(QWidget *anchor, const QString &objectName, const QList<MenuEntry> &entries,
                std::function<void(const QString &value)> onChoose);

// Opens `menu` below the left edge of `anchor`; when `anchor` holds the keyboard focus (the
// keyboard opened it) the menu starts at its first entry.
void popUnder(QMenu *menu, QWidget *anchor);

} // namespace ticketdetail
