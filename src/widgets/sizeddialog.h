#pragma once
// A dialog on the shared frame whose box sizes itself to its content: a heading, optional fixed
// views under it, a scrolling content column and an optional footer. The box is as tall as its
// content but at most `heightShare` of its window's height, and at most `maxWidth` wide (and 80
// pixels narrower than the window).
#include "widgets/dialogframe.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

class SizedDialog : public DialogFrame {
    Q_OBJECT
public:
    SizedDialog(int maxWidth, qreal heightShare, QWidget *parent = nullptr);

    void setHeading(const QString &text);
    QLabel *heading() const { return m_heading; }
    // Adds a view between the heading and the scrolling column.
    void addFixed(QWidget *view);
    // The layout of the scrolling column.
    QVBoxLayout *content() const { return m_contentLayout; }
    QWidget *contentWidget() const { return m_contentWidget; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // Puts a view under the scrolling column.
    void setFooter(QWidget *footer);
    QWidget *footer() const { return m_footer; }
    // Sizes the box to its content within its limits (its top edge stays where it was).
    void fitToContent();

protected:
    QSize boxSize(QSize room) const override;
    void revealInBox(QWidget *shown) override;

private:
    int m_maxWidth;
    qreal m_heightShare;
    QVBoxLayout *m_outer;
    QLabel *m_heading;
    QScrollArea *m_scroll;
    QWidget *m_contentWidget;
    QVBoxLayout *m_contentLayout;
    QWidget *m_footer = nullptr;
    QList<QWidget *> m_fixed;
};
