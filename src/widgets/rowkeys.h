#pragma once
// What an item view gives a keyboard and a pointer user, for the painted lists and the ticket
// table, whose rows are painted or recycled widgets:
//   - the list is one Tab stop; Up, Down, Page Up, Page Down, Home and End move the current row
//     (in a grid of cards Left and Right too), and the view scrolls to it; Return or Space runs the row's main action, a row action's
//     own key (Delete for a delete) runs it, and the Menu key (or Shift+F10) offers all of them;
//   - the current row is tied to its record's id, not to a position or a recycled row: it stays
//     on its record across scrolling, reloading and filtering, and is none while the record is
//     not in the list;
//   - the current row is framed only once the keyboard reached the list or moved the row;
//     a press of the pointer takes the frame away;
//   - hover follows the pointer also when the rows move under a still pointer (a scroll, a
//     reload, a dialog closed over the list);
//   - each row is an accessible child of the list, with its text and its actions.
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class QAbstractScrollArea;
class QWidget;

class RowKeys : public QObject {
    Q_OBJECT
public:
    struct Action {
        QString name; // what the menu and assistive technology call it
        int key = 0;  // a key of its own (Qt::Key), 0 for none
    };
    // How the keys reach the rows; every function must not throw.
    struct Rows {
        std::function<int()> count;
        std::function<qint64(int row)> id;
        // The row's box in the area's viewport, and the row at a viewport point (-1 for none).
        std::function<QRect(int row)> rect;
        std::function<int(const QPoint &pos)> rowAt;
        // Scrolls so that the row is in view (the area's own scroll when not given).
        std::function<void(int row)> reveal;
        // The row's actions, the main one first; runs one of them.
        std::function<QList<Action>(int row)> actions;
        std::function<void(int row, int action)> run;
        // What assistive technology reads for the row.
        std::function<QString(int row)> text;
        // For rows laid out as a grid: the cards in a line. Left and Right then move to the
        // card beside, Up and Down to the card above or below (not given: a column of rows).
        std::function<int()> columns;
    };

    // `host` takes the focus and the keys; `area` holds the rows in its viewport (the host
    // itself for a list view). Once the host or the area is being destroyed past the class it had
    // here, the keys take no more events and call no more of `rows`: a host whose rows live in
    // its own members is of a class with Q_OBJECT of its own, so that its class is known here.
    RowKeys(QWidget *host, QAbstractScrollArea *area, Rows rows);
    // Takes the focus frame along: a host inside a scroll area goes before the area's viewport.
    ~RowKeys() override;

    QWidget *host() const { return m_host; }
    const Rows &rows() const { return m_rows; }
    // The row of the current record, or -1.
    int current() const;
    std::optional<qint64> currentId() const { return m_currentId; }
    // Makes `row` current; `byKeyboard` frames it.
    void setCurrent(int row, bool byKeyboard);
    // Makes the record with `id` current, unframed (a view that replaced another keeps its
    // current record).
    void setCurrentId(std::optional<qint64> id);
    // The current row is framed now.
    bool frameShown() const;
    // The row under the pointer, or -1.
    int hovered() const { return m_hover; }
    // Reads the row under the pointer again (the rows moved or changed).
    void refreshHover();
    // The rows changed (a reload, a filter): the frame and hover follow at once and once the
    // view has laid the rows out.
    void rowsChanged();
    // Runs action `action` of the current row as its key does.
    bool runAction(int action);

    // The list's accessible interface gives its rows as children through these.
    static RowKeys *of(const QWidget *host);
    // For a painted list that is a plain widget lying in a scrolling page (no scroll area of
    // its own): `rows` speaks of the list's own coordinates, and the keys are given to it in
    // the page it is shown in (once it first shows), revealing a row by scrolling the page.
    static void attachInPage(QWidget *list, Rows rows);

Q_SIGNALS:
    void hoverChanged(int oldRow, int newRow);
    void currentChanged(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Frame;
    bool key(int key, Qt::KeyboardModifiers modifiers);
    void move(int row);
    int firstInView() const;
    int pageStep() const;
    void reveal(int row);
    void offerMenu(int row);
    void setHover(int row);

    // Whether the host and the area are still what they were made as. A widget being destroyed
    // still sends events (the focus leaving it, the pointer leaving its viewport) once its own
    // class and the record its rows read are gone: the keys then look at nothing more.
    bool watching();

    QPointer<QWidget> m_host;
    QAbstractScrollArea *m_area;
    // The area and its viewport as the widgets they were made as, and the classes of host and
    // area then: read without calling into a class that may be gone.
    QPointer<QWidget> m_areaWidget;
    QPointer<QWidget> m_viewport;
    const QMetaObject *m_hostClass = nullptr;
    const QMetaObject *m_areaClass = nullptr;
    bool m_detached = false;
    Rows m_rows;
    QPointer<Frame> m_frame; // a child of the viewport, which may outlive the keys
    std::optional<qint64> m_currentId;
    mutable int m_hint = -1; // where the current record was last seen
    bool m_keyboard = false;
    int m_hover = -1;
};

// A press that becomes a tap: a left press and its release on the same row and zone, the
// pointer not moved past the platform's drag distance in between.
class RowTap {
public:
    void press(int row, int zone, const QPoint &pos);
    // Whether the release at `pos`, over `row` and `zone`, completes the press; forgets it.
    bool release(int row, int zone, const QPoint &pos);
    // Forgets a press when the pointer went too far.
    void moved(const QPoint &pos);
    void clear() { m_row = -1; }
    int row() const { return m_row; }
    int zone() const { return m_zone; }

private:
    int m_row = -1;
    int m_zone = -1;
    QPoint m_at;
};
