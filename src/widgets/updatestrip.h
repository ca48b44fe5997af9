#pragma once
// The update strip above the pages of the wide frame. It watches the update check and takes no
// space while no update is known (still checking, failed, or none found).
#include "core/update/updateservice.h"

#include <QWidget>
#include <optional>

class QHBoxLayout;
class QLabel;
class IconView;
class ProgressRing;

class UpdateBanner : public QWidget {
    Q_OBJECT
public:
    explicit UpdateBanner(QWidget *parent = nullptr);

    // The update shown, or none.
    std::optional<UpdateInfo> update() const { return m_update; }
    // What the watch of the update check calls with each result.
    void setUpdate(const std::optional<UpdateInfo> &update);

    bool isInstalling() const { return m_installing; }
    void setInstalling(bool installing);
    bool isDismissed() const { return m_dismissed; }
    // Hides the strip, unless the update may not be dismissed.
    void dismiss();

    // Whether the strip takes room: an update is known and it was not dismissed.
    bool isShowing() const;

    QLabel *textLabel() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void refresh();

    std::optional<UpdateInfo> m_update;
    bool m_installing = false;
    bool m_dismissed = false;
    IconView *m_icon;
    QLabel *m_text;
    ProgressRing *m_ring;
    QWidget *m_close;
};
