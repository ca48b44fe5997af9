#pragma once
// A one-line label of plain text that ends with "…" when its width cannot hold the whole text. It
// asks for the whole text's width but gives way down to a few pixels, so a long name never widens
// the page it stands in; text() is what shows, fullText() what was given.
#include "widgets/rowlayout.h"

#include <QLabel>
#include <QResizeEvent>

class ElidedTextLabel : public QLabel {
public:
    explicit ElidedTextLabel(const QString &text = QString(), QWidget *parent = nullptr) : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setFullText(text);
    }

    void setFullText(const QString &text)
    {
        m_full = text;
        elide();
        updateGeometry();
    }
    QString fullText() const { return m_full; }

    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        const int width = rowlayout::textWidth(m_full, font(), 4096) + 2 * margin() + m.left() + m.right();
        return {width, QLabel::sizeHint().height()};
    }
    QSize minimumSizeHint() const override { return {std::min(24, sizeHint().width()), QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            elide();
    }

private:
    void elide()
    {
        const QString shown = rowlayout::elideLine(m_full, font(), width() > 0 ? contentsRect().width() : 4096);
        if (text() != shown)
            setText(shown);
    }

    QString m_full;
};
