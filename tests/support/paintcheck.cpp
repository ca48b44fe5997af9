/*
 * Checks whether a widget, or a rectangle of it, is really painted where a user would see it, and
 * names widgets for the messages that say why not. unpainted first rules out a hidden or sizeless
 * widget. It then calls bringIntoView, which scrolls each enclosing QScrollArea through
 * scrollIntoView and scrollSpan. Next it intersects the part with each ancestor's rectangle in
 * window coordinates to find clipping. Last it grabs the window and compares the part's pixels
 * with a three-pixel ring around it. describe and shownText turn widgets into readable names for
 * those messages.
 */
#include "support/paintcheck.h"

#include "core/controls/appprimarybutton.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace testing {

using namespace Qt::StringLiterals;

namespace {

QRect inWindow(const QWidget *w, const QRect &part)
{
    // Mapping between a widget and its window is a pure translation, so mapping the top-left
    // corner and keeping the size gives the whole rectangle.
    return {w->mapTo(w->window(), part.topLeft()), part.size()};
}

// Moves a scroll bar so that the span [from, from + length) of its viewport's coordinates comes
// into [0, extent): the start first when the span is longer than the viewport.
void scrollSpan(QScrollBar *bar, int from, int length, int extent)
{
    if (!bar)
        return;
    int delta = 0;
    // Example with extent 100: from -30 and length 50 gives delta -30, so the span starts at 0;
    // from 80 and length 50 gives delta 30, so it ends at 100; length 150 gives delta = from, so
    // its start lands at 0.
    if (from < 0 || length > extent)
        delta = from;
    else if (from + length > extent)
        delta = from + length - extent;
    // QScrollBar clamps the value to its range, so near the content's end the span can stay partly
    // out, which unpainted then reports as a cut.
    if (delta != 0)
        bar->setValue(bar->value() + delta);
}

// HexArgb keeps alpha, so two colours differing only in transparency read differently in messages.
QString colorName(QRgb c) { return QColor::fromRgba(c).name(QColor::HexArgb); }

} // namespace

void scrollIntoView(QAbstractScrollArea *area, const QRect &box)
{
    const QWidget *viewport = area->viewport();
    scrollSpan(area->verticalScrollBar(), box.top(), box.height(), viewport->height());
    scrollSpan(area->horizontalScrollBar(), box.left(), box.width(), viewport->width());
}

void bringIntoView(QWidget *widget, const QRect &part)
{
    const QRect r = part.isEmpty() ? widget->rect() : part;
    // Innermost first: after an inner area scrolls, the widget's position in each outer viewport
    // is mapped afresh, so the outer scroll accounts for the inner one.
    for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(p);
        // Skips parents that are not scroll areas, and scroll areas whose content does not hold
        // the widget.
        if (!area || !area->widget() || !(area->widget() == widget || area->widget()->isAncestorOf(widget)))
            continue;
        scrollIntoView(area, QRect(widget->mapTo(area->viewport(), r.topLeft()), r.size()));
        // Stops at the window, so scroll areas of a parent window are left alone.
        if (p->isWindow())
            break;
    }
}

QStringList unpainted(QWidget *widget, const QRect &part, Ink ink)
{
    QStringList problems;
    if (!widget)
        return {u"no widget"_s};
    QWidget *window = widget->window();
    // isVisibleTo(window) fails when the widget or an ancestor below the window is hidden;
    // isVisible also fails when the window itself is not shown.
    if (!widget->isVisibleTo(window) || !widget->isVisible()) {
        QWidget *hidden = widget;
        // Blames the nearest explicitly hidden widget, starting with the widget itself; an unshown
        // window overrides it.
        for (QWidget *p = widget; p; p = p->parentWidget())
            if (p->isHidden()) {
                hidden = p;
                break;
            }
        if (!window->isVisible())
            hidden = window;
        return {hidden == widget ? u"hidden"_s : u"hidden with %1"_s.arg(describe(hidden))};
    }
    if (widget->width() <= 0 || widget->height() <= 0)
        return {u"no size (%1 x %2)"_s.arg(widget->width()).arg(widget->height())};
    const QRect r = part.isEmpty() ? widget->rect() : part;
    if (r.isEmpty())
        return {u"empty part"_s};

    // Scrolling must come before measuring, since the clipping check and the grab both read the
    // current scroll positions.
    bringIntoView(widget, r);

    // Every parent clips what it holds: the part must lie inside each of them, up to the window
    // (a part taller or wider than a viewport must at least fill it).
    const QRect whole = inWindow(widget, r);
    QRect seen = whole;
    for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
        // The window's own rectangle bounds the last step of the walk.
        const QRect pr = p == window ? window->rect() : inWindow(p, p->rect());
        const QRect kept = seen & pr;
        if (kept.isEmpty())
            return {u"out of view of %1 (at %2,%3 %4x%5, it at %6,%7 %8x%9)"_s.arg(describe(p))
                        .arg(whole.x()).arg(whole.y()).arg(whole.width()).arg(whole.height())
                        .arg(pr.x()).arg(pr.y()).arg(pr.width()).arg(pr.height())};
        // A part larger than a viewport passes when it covers it: a 300-high part in a 200-high
        // viewport keeps 200 and is not reported, while a 100-high part with 60 showing is
        // reported as cut.
        const bool fillsAcross = seen.width() > pr.width() && kept.width() == pr.width();
        const bool fillsDown = seen.height() > pr.height() && kept.height() == pr.height();
        if ((kept.width() != seen.width() && !fillsAcross) || (kept.height() != seen.height() && !fillsDown))
            problems << u"cut by %1 (%2x%3 of %4x%5 seen)"_s.arg(describe(p))
                            .arg(kept.width()).arg(kept.height()).arg(seen.width()).arg(seen.height());
        // Each next parent is compared with what the inner ones left visible, not with the whole
        // part.
        seen = kept;
        if (p == window)
            break;
    }

    // The picture: the part and a ring of three pixels around it.
    const QRect around = seen.adjusted(-3, -3, 3, 3) & window->rect();
    const QImage shot = window->grab(around).toImage().convertToFormat(QImage::Format_ARGB32);
    const qreal dpr = shot.devicePixelRatio();
    // The grab is in device pixels: with seen at x 50, around at x 47 and a ratio of 2, inner
    // starts at x 6 and is twice as wide.
    const QRect inner(QPoint(qRound((seen.x() - around.x()) * dpr), qRound((seen.y() - around.y()) * dpr)),
                      QSize(qRound(seen.width() * dpr), qRound(seen.height() * dpr)));
    // Clipped because rounding can push the inner rectangle past the picture.
    const QRect innerIn = inner & shot.rect();
    if (innerIn.isEmpty())
        return problems << u"nothing in the window's picture"_s;
    const QRgb first = shot.pixel(innerIn.topLeft());
    bool flat = true;
    for (int y = innerIn.top(); y <= innerIn.bottom() && flat; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = innerIn.left(); x <= innerIn.right(); ++x)
            if (line[x] != first) {
                flat = false;
                break;
            }
    }
    // Any pixel differing from the first means something is drawn, so only clipping problems
    // remain.
    if (!flat)
        return problems;
    // The colour around it: the most frequent one of the ring.
    QHash<QRgb, int> ring;
    // When the part fills the whole picture the ring is empty, most stays 0, background stays
    // first, and the part is reported as bare background.
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            if (!innerIn.contains(x, y))
                ++ring[line[x]];
    }
    QRgb background = first;
    int most = 0;
    for (auto it = ring.cbegin(); it != ring.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    // A flat part equal to its surroundings always fails; a flat part of another colour fails only
    // when ink is required.
    if (background == first)
        problems << u"bare background (all %1, as around it)"_s.arg(colorName(first));
    else if (ink == Ink::Required)
        problems << u"no ink (all %1, around it %2)"_s.arg(colorName(first), colorName(background));
    return problems;
}

QString shownText(const QWidget *widget)
{
    QString text;
    if (auto *l = qobject_cast<const QLabel *>(widget)) {
        text = l->text();
        // Follows QLabel's own rule: AutoText is shown as rich text when Qt::mightBeRichText says
        // so.
        const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (rich)
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
    } else if (auto *b = qobject_cast<const QAbstractButton *>(widget)) {
        text = b->text();
        // Removes each & not followed by another: "&Quit" becomes "Quit", and "&&" becomes "&",
        // since only its second & matches.
        text.remove(QRegularExpression(u"&(?!&)"_s));
        if (text.isEmpty())
            text = !b->accessibleName().isEmpty() ? b->accessibleName() : b->toolTip();
    } else if (auto *e = qobject_cast<const QLineEdit *>(widget)) {
        // An empty field is described by its placeholder hint.
        text = e->text().isEmpty() ? e->placeholderText() : e->text();
    } else if (auto *pe = qobject_cast<const QPlainTextEdit *>(widget)) {
        text = pe->toPlainText().isEmpty() ? pe->placeholderText() : pe->toPlainText();
    } else if (auto *te = qobject_cast<const QTextEdit *>(widget)) {
        text = te->toPlainText().isEmpty() ? te->placeholderText() : te->toPlainText();
    } else if (auto *p = qobject_cast<const AppPrimaryButton *>(widget)) {
        text = p->label();
    } else if (auto *c = qobject_cast<const QComboBox *>(widget)) {
        text = c->currentText();
    } else {
        // A painted control: what it is called, else its tooltip (an icon button).
        text = !widget->accessibleName().isEmpty() ? widget->accessibleName() : widget->toolTip();
    }
    return text;
}

QString describe(const QWidget *widget)
{
    if (!widget)
        return u"(none)"_s;
    QString text = shownText(widget).simplified();
    // Long texts are cut to 40 characters plus an ellipsis, so messages stay on one line.
    if (text.size() > 40)
        text = text.left(40) + u"…"_s;
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += u' ' + widget->objectName();
    // Yields, for example, QPushButton saveButton "Save", or just the class and object name when
    // nothing is shown.
    return text.isEmpty() ? name : u"%1 \"%2\""_s.arg(name, text);
}

} // namespace testing
