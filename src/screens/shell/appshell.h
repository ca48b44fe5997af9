#pragma once
// The frame around every signed-in page. A window at least 600 wide gets the wide frame: the
// collapsible sidebar, a line, and above the page the update strip. A narrower one gets the
// narrow frame: title bar, page, bottom bar and drawer. Resizing switches between them; the
// collapse of the sidebar survives the switch but not the shell.
#include "platform/router.h"
#include "platform/state.h"
#include "screens/shell/shellparts.h"

#include <QPointer>

class UpdateBanner;

namespace shell {
class MobileShell;
class PageHost;
class Sidebar;
} // namespace shell

class AppShell : public RouterShell {
    Q_OBJECT
public:
    static constexpr int WideFrameMinWidth = 600;

    explicit AppShell(QWidget *parent = nullptr);
    ~AppShell() override;

    // Shows the router's page; the page shown before is let go of, not deleted.
    void setPage(QWidget *page, const Location &location) override;
    QWidget *page() const;
    // The current location as the frames test it: path and query, "/tickets?scope=all".
    QString location() const { return m_model.location; }
    const shell::ShellModel &model() const { return m_model; }

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    void toggleCollapsed() { setCollapsed(!m_collapsed); }

    // Whether the wide frame is shown (the width is at least WideFrameMinWidth).
    bool isWideFrame() const { return m_wide; }

    shell::Sidebar *sidebar() const { return m_sidebar; }
    UpdateBanner *updateBanner() const { return m_banner; }
    shell::MobileShell *mobileShell() const { return m_mobile; }

Q_SIGNALS:
    // After each navigation the shell took in.
    void locationChanged(const QString &location);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    void rebuild();
    void chooseFrame();
    void navigate(const QString &path);
    // Signs out, then opens the sign-in page while `guard` still exists.
    void signOut(QPointer<QObject> guard);

    state::Container &m_container;
    shell::ShellModel m_model;
    bool m_collapsed = false;
    bool m_wide = true;
    bool m_frameChosen = false;
    shell::PageHost *m_host;
    QWidget *m_desktop;
    shell::Sidebar *m_sidebar;
    UpdateBanner *m_banner;
    QWidget *m_content; // the column right of the sidebar
    shell::MobileShell *m_mobile;
};
