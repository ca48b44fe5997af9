#pragma once
// The application breakdown: one painted tile per application (expand sign, name, duration, link
// icon and a 6-pixel bar), each opening to its window titles (name, duration, link icon and a
// 4-pixel bar). Only the rows in view are painted, each from the record of its application read
// for as long as it is among the last rows painted; there is no widget per row. The lay-out and
// the scale come from the notes kept beside the records, so a long list is never read whole.
#include "models/app_breakdown.h"
#include "screens/activity/activityentries.h"

#include <QWidget>
#include <map>
#include <vector>

namespace activity {

class BreakdownView : public QWidget {
    Q_OBJECT
public:
    static constexpr int appRowHeight = 36;
    static constexpr int titleRowHeight = 26;
    static constexpr int indent = 40;

    explicit BreakdownView(QWidget *parent = nullptr);

    // New data: every tile collapsed.
    void setApps(AppBreakdownList apps);
    const AppBreakdownList &apps() const { return m_apps; }

    // The largest seconds of all applications, at least 1.
    double scale() const;
    double appFraction(int app) const;
    // A title's bar: its seconds over the first title's seconds (0 when that is 0).
    double titleFraction(int app, int title) const;

    bool isExpanded(int app) const { return m_open.count(app) > 0; }
    // Flips a tile; a tile without titles stays closed.
    void toggle(int app);

    // Where the rows lie (title -1: the application's row with its bar).
    QRect rowRect(int app, int title = -1) const;
    QRect linkIconRect(int app, int title = -1) const;
    // The rows painted by the last paint (for tests of the painting of long lists).
    int paintedRows() const { return m_painted; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, height()}; }

Q_SIGNALS:
    // The link icon of an application (the name) or a title (the title) was pressed.
    void linkRequested(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Row {
        int app;
        int title; // -1: the application row
        int top;
        int height;
    };
    void layoutRows();
    int rowIndexAt(int y) const;
    int rowIndexOf(int app, int title) const;
    // The application's record as its rows show it (long texts cut).
    const AppBreakdown &shownApp(int app) const;
    // The text a row stands for, whole: what the link icon hands on.
    QString wholeText(int app, int title) const;

    AppBreakdownList m_apps;
    qint64 m_largest = 1;
    // The opened tiles, by application, with the records their title rows show.
    std::map<int, AppBreakdown> m_open;
    json::RecentlyShown<AppBreakdown> m_read;
    std::vector<Row> m_rows;
    std::vector<int> m_appRow; // row index of each application
    int m_total = 0;
    int m_painted = 0;
};

} // namespace activity
