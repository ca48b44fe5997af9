#pragma once
// Small painted views both quote screens show: the wrap of tags under a quote's title and the
// status chip.
#include "core/controls/clickable.h"
#include "models/quote.h"

#include <QWidget>
#include <functional>

// One tag: its text and colour.
struct QuoteTag {
    QString text;
    QColor color;
};

namespace quotes {

// "#" and the number when present, the kind's label, the language, and "v" and the version above 1
// (in the accent colour).
QList<QuoteTag> tags(const Quote &quote);

// Where tags lie in rows that wrap to `width`, `hGap` and `vGap` pixels apart, in `font`; a tag
// wider than the width is cut to it.
QList<QRect> tagRects(const QList<QuoteTag> &tags, const QFont &font, int width, int hGap, int vGap);
// A tag's text as painted in its rectangle: whole, or cut with "…".
QString tagShown(const QuoteTag &tag, const QFont &font, const QRect &rect);

} // namespace quotes

// Tags in rows that wrap to the width: 10-pixel medium text on its colour at 10 %, padded 6 by 2,
// `gap` pixels apart both ways.
class QuoteTagsView : public QWidget {
    Q_OBJECT
public:
    QuoteTagsView(QList<QuoteTag> tags, int hGap, int vGap, QWidget *parent = nullptr);
    QStringList texts() const;
    const QList<QuoteTag> &tags() const { return m_tags; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<QRect> layoutFor(int width) const;
    QList<QuoteTag> m_tags;
    int m_hGap;
    int m_vGap;
};

// The status label in bold text of the status colour on that colour at 12 %, square; pressable
// when given an action.
// The status chip of a quote; with an action it is a button (Clickable) named by its label.
class QuoteStatusChip : public Clickable {
    Q_OBJECT
public:
    QuoteStatusChip(const QString &status, int pixelSize, QFont::Weight weight, QMargins padding,
                    QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    void setOnPressed(std::function<void()> onPressed);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    QColor m_color;
    QMargins m_padding;
};
