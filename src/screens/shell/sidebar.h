#pragma once
// The sidebar of the wide frame: header with logo, company name and collapse toggle; the
// entries of the role; the user footer.
#include "screens/shell/shellparts.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QVariantAnimation;

namespace shell {

// One entry of the sidebar.
class NavItem : public EntryButton {
    Q_OBJECT
public:
    NavItem(const QString &icon, const QString &label, const QString &path, QWidget *parent = nullptr);

    void setActive(bool active, bool animate = true);
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    // The scale the entry is drawn at (1.0 at rest, 0.97 fully pressed).
    qreal pressScale() const;
    // The colours of the fill and of icon and text the entry is fading to.
    QColor fillColor() const;
    QColor foregroundColor() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *) override;
    void hoverChanged(bool hovered) override;

private:
    void restyle(bool animate);

    bool m_collapsed = false;
    ColorFade *m_fill;
    ColorFade *m_fore;
    QVariantAnimation *m_ctrl; // the press, 0 at rest to 1 pressed
};

// The double chevron that folds and unfolds the sidebar.
class CollapseToggle : public IconButton {
    Q_OBJECT
public:
    explicit CollapseToggle(QWidget *parent = nullptr);
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

private:
    bool m_collapsed = false;
    QVariantAnimation *m_turn;
};

// Who is signed in, and the sign-out button while the sidebar is expanded.
class UserFooter : public UserRow {
    Q_OBJECT
public:
    explicit UserFooter(QWidget *parent = nullptr);
    void setUser(const std::optional<User> &user) override;
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    bool isHovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    bool m_collapsed = false;
    bool m_hovered = false;
    ColorFade *m_fill;
};

class Sidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int ExpandedWidth = 240;
    static constexpr int CollapsedWidth = 64;

    explicit Sidebar(QWidget *parent = nullptr);

    // Shows the model; builds the entries again when the role or the collapse changed.
    void setModel(const ShellModel &model, bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    // The width the sidebar is at or animating to.
    int targetWidth() const { return m_collapsed ? CollapsedWidth : ExpandedWidth; }

    QList<NavItem *> items() const { return m_items; }
    QList<SectionTitle *> sectionTitles() const { return m_titles; }
    CollapseToggle *toggle() const { return m_toggle; }
    UserFooter *footer() const { return m_footer; }
    LogoView *logo() const { return m_logo; }
    ElidedLabel *companyLabel() const { return m_company; }

Q_SIGNALS:
    void toggleRequested();
    void navigate(const QString &path);
    void signOutRequested();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void buildEntries();
    void layoutHeader();

    bool m_built = false;
    bool m_collapsed = false;
    bool m_isAdmin = false;
    QString m_location;
    QWidget *m_header;
    QHBoxLayout *m_headerRow;
    LogoView *m_logo;
    ElidedLabel *m_company;
    CollapseToggle *m_toggle;
    QScrollArea *m_scroll;
    QList<NavItem *> m_items;
    QList<SectionTitle *> m_titles;
    UserFooter *m_footer;
    QVariantAnimation *m_widthAnim;
};

} // namespace shell
