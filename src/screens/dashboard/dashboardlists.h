#pragma once
// The two ticket lists of the staff dashboard, painted: one framed box whose rows are drawn only
// where they are in view, so a reply of thousands of tickets costs what its records cost. Each
// row lays out its chevron (and status text) first and cuts the title with "…" to what is left;
// only the chevron reacts to a press, and it opens the ticket. From the keyboard a list is one
// Tab stop with a current row (RowKeys): Return or Space opens its ticket.
#include "screens/dashboard/dashboarddata.h"

#include <QWidget>

class DashboardRowList : public QWidget {
    Q_OBJECT
public:
    enum Kind { Attention, Recent };
    DashboardRowList(Kind kind, json::KeptRecords<NeedsAttentionItem> attention, json::KeptRecords<Ticket> recent,
                     QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    int count() const;
    int rowHeight() const;
    qint64 ticketId(int row) const;

    // Where a row's parts lie (in this widget's coordinates) and what it shows, as painted.
    struct RowLayout {
        QRect row;
        QRect dot;
        QRect title;
        QRect status;
        QRect chevron;
        QList<QRect> chipRects;
        QString titleText;
        QString statusText;
        QColor statusColor;
        QStringList chipTexts;
        QList<QColor> chipColors;
    };
    RowLayout layoutOf(int row) const;

    // The full title line of a row: "#", the id, two blanks and the title for an attention row;
    // the title for a recent row.
    QString fullTitle(int row) const;

Q_SIGNALS:
    void openRequested(qint64 id);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    int rowAt(const QPoint &pos) const;
    bool onChevron(const QPoint &pos, int *row) const;

    Kind m_kind;
    json::KeptRecords<NeedsAttentionItem> m_attention;
    json::KeptRecords<Ticket> m_recent;
    int m_pressRow = -1;
    int m_hoverRow = -1;
};
