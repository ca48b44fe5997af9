#pragma once
// Whether something the user must see is painted in its window:
//   - the widget is visible, and so is each of its ancestors (isVisibleTo the window and
//     isVisible);
//   - it has a size, and the part checked lies inside the window and, once every scroll area
//     between it and the window has been scrolled to it (QScrollArea::ensureVisible), inside each
//     of those areas' viewports and inside every parent on the way (a parent that clips it hides
//     it);
//   - in a picture of the window (QWidget::grab), its area is not the bare background: not all
//     one colour equal to the colour around it. A part that must show ink (a text, an icon) may
//     not be one flat colour at all.
// The part is the widget's whole rectangle, or a rectangle of it (a painted row of a list, a tab
// of a tab bar) in the widget's own coordinates.
#include <QRect>
#include <QString>
#include <QStringList>

class QAbstractScrollArea;
class QWidget;

namespace testing {

enum class Ink {
    Any,      // a flat fill differing from its surroundings counts as painted (a swatch, a bar)
    Required, // text or an icon: more than one colour
};

// Scrolls `area`, whose content moves by the pixel, so that `box` (in its viewport's coordinates)
// comes into view; the box's start when it is longer than the viewport.
void scrollIntoView(QAbstractScrollArea *area, const QRect &box);

// Scrolls every scroll area between `widget` and its window so that `part` (the whole widget when
// empty) comes into view, innermost first.
void bringIntoView(QWidget *widget, const QRect &part = {});

// What keeps `part` of `widget` (the whole widget when empty) from being seen; empty when it is
// painted. Scrolls it into view first.
QStringList unpainted(QWidget *widget, const QRect &part = {}, Ink ink = Ink::Required);

// The text a widget shows: a label's text (rich text as plain), a button's text, else its
// accessible name or tooltip (an icon button), a field's text or else its hint, a combo box's
// current text; for another widget its accessible name, else its tooltip.
QString shownText(const QWidget *widget);

// A short name of a widget for messages: its class, object name and shown text.
QString describe(const QWidget *widget);

} // namespace testing
