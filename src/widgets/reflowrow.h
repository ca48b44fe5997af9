#pragma once
// A row of parts side by side while its width holds all of them, each at least as wide as it
// needs (its minimum, or its preferred width when it takes no stretch); otherwise the parts stand
// one under the other, each as wide as the row. Its own least width is that of its widest part, so
// a narrow page can always give it room. Only the parts that are not hidden take room, and the
// row's height follows at once when one of them is shown or hidden.
#include <QList>
#include <QWidget>

class ReflowRow : public QWidget {
    Q_OBJECT
public:
    struct Part {
        QWidget *widget;
        int stretch = 0;
        // The width the part needs beside the others when that is more than its own least width
        // (a text that should keep a few words a line there, yet may shrink when stacked).
        int besideWidth = 0;
    };
    ReflowRow(const QList<Part> &parts, int spacing, QWidget *parent = nullptr);

    // Whether the parts stood one under the other when the row was last laid out.
    bool isStacked() const;
    // The width below which the parts stand one under the other.
    int sideBySideWidth() const;
};
