#pragma once
// A row of parts side by side while its width holds all of them, each at least as wide as it
// needs (its minimum, or its preferred width when it takes no stretch); otherwise the parts stand
// one under the other, each as wide as the row. Its own least width is that of its widest part, so
// a narrow page can always give it room.
#include <QList>
#include <QWidget>

class QBoxLayout;

class ReflowRow : public QWidget {
    Q_OBJECT
public:
    struct Part {
        QWidget *widget;
        int stretch = 0;
    };
    ReflowRow(const QList<Part> &parts, int spacing, QWidget *parent = nullptr);

    bool isStacked() const { return m_stacked; }
    // The width below which the parts stand one under the other.
    int sideBySideWidth() const;

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int width);

    QList<Part> m_parts;
    QBoxLayout *m_box;
    int m_spacing;
    bool m_stacked = false;
};
