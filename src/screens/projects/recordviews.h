#pragma once
// Views the project and work-report screens share: the body that shows a list's loading, error,
// empty and data states, the watch of a keyed list's current entry, and small painting helpers.
#include "core/services.h"
#include "platform/state.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include "widgets/plaintooltip.h"
#include <functional>
#include <optional>

class QPainter;
class QStackedLayout;
class PullToRefresh;
class QAbstractScrollArea;

// The area under a list screen's header. Exactly one state view is shown; setting a new one
// replaces (and deletes) the former.
class RecordListBody : public QWidget {
    Q_OBJECT
public:
    enum class State { None, Loading, Error, Empty, Data };
    explicit RecordListBody(QWidget *parent = nullptr);

    void showLoading();
    void showError(const std::exception_ptr &error);
    void showEmpty(const QString &text);
    // Takes over `view`.
    void showData(QWidget *view);
    // Takes over the scrolling `view` inside a pull to refresh (accent ring on the surface) whose
    // completed pull runs `onRefresh` while `owner` is there.
    void showPulled(QAbstractScrollArea *view, const QString &pullName, QObject *owner, std::function<void()> onRefresh);

    // Shows the loading, error or empty state the value calls for; false when it holds records to
    // show.
    template <typename List>
    bool showPending(const state::AsyncValue<List> &value, const QString &emptyText)
    {
        if (value.isLoading())
            showLoading();
        else if (value.hasError())
            showError(value.error());
        else if (value.value().isEmpty())
            showEmpty(emptyText);
        else
            return false;
        return true;
    }

    State state() const { return m_state; }
    // The text of the error or empty state ("Error: …", "No projects found").
    QString stateText() const { return m_text; }
    QWidget *view() const { return m_view; }
    // The pull to refresh of the data state; null in the other states.
    PullToRefresh *pull() const;

private:
    void put(QWidget *view, State state, const QString &text);

    State m_state = State::None;
    QString m_text;
    QWidget *m_view = nullptr;
    QStackedLayout *m_stack;
};

// The watch of a keyed list's current entry: the key watched and the key whose value is shown.
// A reload of the shown key keeps showing what it replaces.
template <typename Key, typename List>
class KeyedListWatch {
public:
    ~KeyedListWatch() { m_sub.cancel(); }

    // Watches the entry of `key` (nothing when it is the one watched); `render` gets its values.
    template <typename Family>
    void watch(const Key &key, const Family &family, QObject *context,
               std::function<void(const state::AsyncValue<List> &)> render)
    {
        if (m_watched && *m_watched == key)
            return;
        m_watched = key;
        m_sub.cancel();
        m_sub = Services::instance().container().watch(family(key), context, std::move(render));
    }
    // Whether `value` of the entry of `key` is to be shown: not a reload of what is shown. Notes
    // the key as shown.
    bool takes(const state::AsyncValue<List> &value, const Key &key)
    {
        if (value.isRefreshing() && m_rendered && *m_rendered == key)
            return false;
        m_rendered = key;
        return true;
    }
    void cancel() { m_sub.cancel(); }

private:
    std::optional<Key> m_watched;
    std::optional<Key> m_rendered;
    state::Subscription m_sub;
};

namespace projects {

// A centred, dimmed, wrapping plain-text label.
QWidget *centredText(const QString &text, const QString &objectName);
// The first character of `name` upper-cased, a whole character (a surrogate pair stays whole);
// "?" for an empty name.
QString avatarLetter(const QString &name);
// Text for a tooltip: back-end text shown as written, never read as markup.
inline QString tip(const QString &text) { return plaintooltip::plainToolTip(text); }
// Snaps a logical rectangle to device pixels.
QRectF snapped(const QRectF &rect, qreal dpr);

} // namespace projects
