#pragma once
// Small views shared by the two frames of the navigation shell: what the shell shows of the
// session, fonts, colour fades, dividers, the avatar, section titles and icon buttons.
#include "models/user.h"

#include <QColor>
#include <QEasingCurve>
#include <QFont>
#include <QObject>
#include <QString>
#include <QWidget>
#include <optional>

class QVariantAnimation;

namespace shell {

// Everything the frames draw that does not belong to one of them.
struct ShellModel {
    bool isAdmin = false;
    QString location;
    std::optional<User> user;
    QString companyName = QStringLiteral("Velgrun");
};

// The application font at `px` logical pixels (fractions allowed) with a weight and letter spacing.
QFont shellFont(qreal px, QFont::Weight weight, qreal letterSpacing = 0.0);

// The initial shown in the avatar: the first character of the display name, upper-cased, or
// "?" without a user or with an empty name.
QString initialOf(const std::optional<User> &user);

// A colour that fades from its current value to each new target.
class ColorFade : public QObject {
    Q_OBJECT
public:
    ColorFade(int durationMs, const QEasingCurve &curve, QWidget *host);
    QColor current() const { return m_current; }
    QColor target() const { return m_to; }
    void setTarget(const QColor &color);
    void jumpTo(const QColor &color);

private:
    QVariantAnimation *m_anim;
    QColor m_from;
    QColor m_to;
    QColor m_current;
};

// A 1-pixel line in the border colour, horizontal or vertical.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};

// A circle in the accent colour holding the user's initial.
class Avatar : public QWidget {
    Q_OBJECT
public:
    Avatar(int diameter, QWidget *parent = nullptr);
    void setUser(const std::optional<User> &user);
    QString initial() const { return m_initial; }
    // A clickable avatar takes the press and reports the tap.
    void setClickable(bool clickable);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_diameter;
    bool m_clickable = false;
    QString m_initial = QStringLiteral("?");
};

// The caption over a group of entries: white at 54 %, 10 px, bold, widely spaced.
class SectionTitle : public QWidget {
    Q_OBJECT
public:
    SectionTitle(const QString &text, int leftInset, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    int m_inset;
};

// One line of text cut with an ellipsis when it does not fit.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    ElidedLabel(const QFont &font, const QColor &color, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString &text);
    // The text as drawn at the current width.
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    QColor m_color;
};

// The embedded logo mark drawn into a square; nothing when the picture is missing.
class LogoView : public QWidget {
    Q_OBJECT
public:
    LogoView(int size, QWidget *parent = nullptr);
    bool hasPicture() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_size;
};

// A small icon button: the icon at 54 % white (62 % while hovered), an optional hover fill.
class IconButton : public QWidget {
    Q_OBJECT
public:
    IconButton(const QString &icon, int iconSize, int boxSize, QWidget *parent = nullptr);
    QString icon() const { return m_icon; }
    void setIconOpacity(qreal normal, qreal hovered);
    void setHoverFill(bool on, int durationMs);
    // Turns the icon by `degrees` clockwise.
    void setRotation(qreal degrees);
    qreal rotation() const { return m_rotation; }
    bool isHovered() const { return m_hovered; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void restyle(bool animate);

    QString m_icon;
    int m_iconSize;
    qreal m_normal = 0.54;
    qreal m_hoveredOpacity = 0.62;
    bool m_hoverFill = false;
    bool m_hovered = false;
    bool m_pressed = false;
    qreal m_rotation = 0.0;
    ColorFade *m_fill;
};

} // namespace shell
