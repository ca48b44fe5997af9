#pragma once
// Small views shared by the two frames of the navigation shell: what the shell shows of the
// session, fonts, colour fades, dividers, the avatar, section titles, icon buttons, entry rows,
// the list of entries and the row of the signed-in user.
#include "core/controls/clickable.h"
#include "models/user.h"
#include "screens/shell/navtables.h"

#include <QColor>
#include <QEasingCurve>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QPainter;
class QScrollArea;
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
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }
    // Paints the circle with `initial` into `box`.
    static void paint(QPainter &p, const QRectF &box, const QString &initial);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_diameter;
    QString m_initial = QStringLiteral("?");
};

// The avatar as a button (the narrow frame's title bar): named by the action it runs.
class AvatarButton : public Clickable {
    Q_OBJECT
public:
    AvatarButton(int diameter, const QString &actionName, QWidget *parent = nullptr);
    void setUser(const std::optional<User> &user);
    QString initial() const { return m_initial; }
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_diameter;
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

// A small icon button: the icon at 54 % white (62 % while hovered), an optional hover fill. Its
// tooltip is also its name for screen readers.
class IconButton : public Clickable {
    Q_OBJECT
public:
    IconButton(const QString &icon, int iconSize, int boxSize, QWidget *parent = nullptr);
    QString icon() const { return m_icon; }
    void setIconOpacity(qreal normal, qreal hovered);
    void setHoverFill(bool on, int durationMs);
    // Turns the icon by `degrees` clockwise.
    void setRotation(qreal degrees);
    qreal rotation() const { return m_rotation; }
    // The tooltip, also read out as the button's name.
    void setTip(const QString &tip);

protected:
    void paintEvent(QPaintEvent *) override;
    void hoverChanged(bool hovered) override;

private:
    void restyle(bool animate);

    QString m_icon;
    int m_iconSize;
    qreal m_normal = 0.54;
    qreal m_hoveredOpacity = 0.62;
    bool m_hoverFill = false;
    qreal m_rotation = 0.0;
    ColorFade *m_fill;
};

// An entry of a frame's navigation: its icon, label (its name for screen readers), the path it
// opens (empty when it opens none) and whether it marks the current area. A click, Return or
// Space activates it.
class EntryButton : public Clickable {
    Q_OBJECT
public:
    EntryButton(const QString &icon, const QString &label, const QString &path, QWidget *parent = nullptr);
    QString icon() const { return m_icon; }
    QString label() const { return m_label; }
    QString path() const { return m_path; }
    bool isActive() const { return m_active; }
    void setActive(bool active);

Q_SIGNALS:
    void activated(const QString &path);

protected:
    QString m_icon;
    QString m_label;
    QString m_path;
    bool m_active = false;
};

// Paints an entry row into `box`: the icon `left` in from its left edge and centred in height,
// the label `gap` after the icon, cut with an ellipsis `right` before the right edge.
struct EntryRowLook {
    int iconSize;
    int left;
    int gap;
    int right;
};
void paintEntryRow(QPainter &p, const QRect &box, const EntryRowLook &look, const QString &icon,
                   const QColor &iconColor, const QString &label, const QFont &font, const QColor &textColor);

// A scroll area for a list of entries: no frame, no horizontal bar, nothing painted of its own.
QScrollArea *entryScroll(QWidget *parent, const QString &objectName);

// How a list of entries is laid out.
struct EntryListLook {
    QString objectName;      // of the list widget
    QString titleName;       // of the section captions
    int sideInset = 0;       // left and right padding of the list
    int spacing = 0;         // between rows
    bool titles = true;      // whether the sections are captioned
    int titleInset = 0;      // the caption's left inset
    // The room above and below the divider that starts `section`.
    std::function<int(Section section)> gapBefore;
};

// Puts a fresh list of `entries` into `scroll` (the former list is deleted later): the entries
// grouped by section, a divider between sections, each section's caption and the row that
// `makeRow` makes for each entry. Hands back the captions made.
QList<SectionTitle *> fillEntryList(QScrollArea *scroll, const QList<NavEntry> &entries, const EntryListLook &look,
                                    const std::function<QWidget *(const NavEntry &entry, QWidget *list)> &makeRow);

// The sizes of a row of the signed-in user.
struct UserRowLook {
    QString namePrefix; // object names: <prefix>Avatar, <prefix>Name, <prefix>Role, <prefix>SignOut
    int avatar;
    qreal namePx;
    qreal rolePx;
    int signOutIcon;
    int signOutBox;
    QMargins margins;
    int spacing;
};

// Who is signed in: the avatar, the display name over the role, and the sign-out button.
class UserRow : public QWidget {
    Q_OBJECT
public:
    UserRow(const UserRowLook &look, QWidget *parent = nullptr);
    virtual void setUser(const std::optional<User> &user);
    // The display name of the user shown; empty without one.
    QString displayName() const { return m_displayName; }

    Avatar *avatar() const { return m_avatar; }
    ElidedLabel *nameLabel() const { return m_name; }
    ElidedLabel *roleLabel() const { return m_role; }
    IconButton *signOutButton() const { return m_signOut; }

Q_SIGNALS:
    void signOutRequested();

protected:
    QHBoxLayout *row() const { return m_row; }
    QWidget *texts() const { return m_texts; }

private:
    QString m_displayName;
    QHBoxLayout *m_row;
    Avatar *m_avatar;
    QWidget *m_texts;
    ElidedLabel *m_name;
    ElidedLabel *m_role;
    IconButton *m_signOut;
};

} // namespace shell
