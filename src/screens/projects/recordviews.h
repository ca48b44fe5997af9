#pragma once
// Views the project and work-report screens share: the body that shows a list's loading, error,
// empty and data states, and small painting helpers.
#include <QColor>
#include <QString>
#include <QWidget>
#include "widgets/plaintooltip.h"

class QPainter;
class QStackedLayout;

// The area under a list screen's header. Exactly one state view is shown; setting a new one
// replaces (and deletes) the former.
class RecordListBody : public QWidget {
    Q_OBJECT
public:
    enum class State { None, Loading, Error, Empty, Data };
    explicit RecordListBody(QWidget *parent = nullptr);

    void showLoading();
    void showError(const QString &errorText);
    void showEmpty(const QString &text);
    // Takes over `view`.
    void showData(QWidget *view);

    State state() const { return m_state; }
    // The text of the error or empty state ("Error: …", "No projects found").
    QString stateText() const { return m_text; }
    QWidget *view() const { return m_view; }

private:
    void put(QWidget *view, State state, const QString &text);

    State m_state = State::None;
    QString m_text;
    QWidget *m_view = nullptr;
    QStackedLayout *m_stack;
};

namespace recordviews {
// A centred, dimmed, wrapping plain-text label.
QWidget *centredText(const QString &text, const QString &objectName);
// The first character of `name` upper-cased, a whole character (a surrogate pair stays whole);
// "?" for an empty name.
QString avatarLetter(const QString &name);
// Text for a tooltip: back-end text shown as written, never read as markup.
inline QString tip(const QString &text) { return plainToolTip(text); }
// Snaps a logical rectangle to device pixels.
QRectF snapped(const QRectF &rect, qreal dpr);
} // namespace recordviews
