#pragma once
// The card with the state of the activity synchronisation and its controls.
#include "core/activity/activitysynccontroller.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace activity {

// What the card shows for a state.
struct SyncCardLook {
    enum class Action { Resume, Pause, SyncNow, Launch };
    struct Button {
        QString label;
        bool primary = false;
        bool enabled = true;
        Action action = Action::SyncNow;
    };
    QString icon;
    QColor iconColor;
    QString title;
    QString subtitle;
    QList<Button> buttons;
    bool installHint = false;
};

// The look of `state`; the unavailable subtitle names the host and port of `activityWatchUrl`.
SyncCardLook syncCardLook(const ActivitySyncState &state, const QString &activityWatchUrl);

// The install command that "Copia" puts on the clipboard.
QString installCommand();

class SyncCard : public QWidget {
    Q_OBJECT
public:
    explicit SyncCard(QWidget *parent = nullptr);

    // Shows a state (the card watches the synchronisation and calls this itself).
    void render(const ActivitySyncState &state);
    const SyncCardLook &look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void run(SyncCardLook::Action action);
    QWidget *installHint();

    SyncCardLook m_look;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_row;
    QPointer<QWidget> m_hint;
    // While a pressed button of the card is replaced: where the focus waits and which button
    // of the row had it.
    QPointer<QWidget> m_parkedOn;
    int m_focusSlot = -1;
};

} // namespace activity
