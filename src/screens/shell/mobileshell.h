#pragma once
// The narrow frame: a title bar with the page's title, the page, a bottom bar with the most used
// entries and a drawer that slides in from the left with the full navigation.
#include "screens/shell/shellparts.h"

#include <QList>
#include <QWidget>

class QScrollArea;
class QShortcut;
class QVBoxLayout;
class QVariantAnimation;

namespace shell {

// One entry of the bottom bar; it reports a tap without a path.
class BottomNavItem : public EntryButton {
    Q_OBJECT
public:
    BottomNavItem(const QString &icon, const QString &label, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};

// One entry of the drawer: a square row.
class DrawerItem : public EntryButton {
    Q_OBJECT
public:
    DrawerItem(const QString &icon, const QString &label, const QString &path, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};

// The panel of the drawer: header, the entries of the role, who is signed in.
class MobileDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int PanelWidth = 304;

    explicit MobileDrawer(QWidget *parent = nullptr);
    void setModel(const ShellModel &model);

    QList<DrawerItem *> items() const { return m_items; }
    QList<SectionTitle *> sectionTitles() const { return m_titles; }
    ElidedLabel *companyLabel() const { return m_company; }
    LogoView *logo() const { return m_logo; }
    UserRow *footer() const { return m_footer; }
    Avatar *avatar() const { return m_footer->avatar(); }
    ElidedLabel *nameLabel() const { return m_footer->nameLabel(); }
    ElidedLabel *roleLabel() const { return m_footer->roleLabel(); }
    IconButton *signOutButton() const { return m_footer->signOutButton(); }

Q_SIGNALS:
    void navigate(const QString &path);
    void signOutRequested();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void buildEntries();

    bool m_built = false;
    bool m_isAdmin = false;
    LogoView *m_logo;
    ElidedLabel *m_company;
    QScrollArea *m_scroll;
    QList<DrawerItem *> m_items;
    QList<SectionTitle *> m_titles;
    UserRow *m_footer;
};

class MobileShell : public QWidget {
    Q_OBJECT
public:
    explicit MobileShell(QWidget *parent = nullptr);

    void setModel(const ShellModel &model);
    // Puts `body` (the page host) between the title bar and the bottom bar.
    void setBody(QWidget *body);

    void openDrawer();
    void closeDrawer();
    bool isDrawerOpen() const { return m_drawerOpen; }

    QString title() const;
    QList<BottomNavItem *> bottomItems() const { return m_bottomItems; }
    MobileDrawer *drawer() const { return m_drawer; }
    IconButton *menuButton() const { return m_menu; }
    AvatarButton *titleAvatar() const { return m_avatar; }
    QWidget *titleBar() const { return m_titleBar; }
    QWidget *bottomBar() const { return m_bottomBar; }

Q_SIGNALS:
    void navigate(const QString &path);
    void signOutRequested();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildBottomBar();
    void placeDrawer();

    bool m_built = false;
    bool m_isAdmin = false;
    bool m_drawerOpen = false;
    QString m_location;
    QWidget *m_titleBar;
    IconButton *m_menu;
    ElidedLabel *m_title;
    AvatarButton *m_avatar;
    QVBoxLayout *m_bodySlot;
    QWidget *m_bottomBar;
    QList<BottomNavItem *> m_bottomItems;
    QShortcut *m_escape; // closes the open drawer
    QWidget *m_overlay; // the scrim under the open drawer, holding the panel
    MobileDrawer *m_drawer;
    QVariantAnimation *m_slide; // 0 closed, 1 open
};

} // namespace shell
