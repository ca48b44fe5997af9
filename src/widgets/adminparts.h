#pragma once
// The parts the administration screens build their headers and bodies from: the search field of
// a header or panel, the swap of the body under it, and the centred note of an empty list.
#include <QPointer>
#include <QString>
#include <QWidget>

class InputFrame;
class QLineEdit;
class QVBoxLayout;

namespace adminparts {

// What a search field shows.
struct SearchLook {
    QString objectName; // the line edit's
    QString hint;
    int pixelSize = 14;
    // A dimmed search icon in front of the text.
    bool icon = true;
};

struct SearchField {
    QLineEdit *edit;
    InputFrame *frame;
};

// A borderless line edit in white text inside the app's input frame, with the look's hint.
SearchField searchField(const SearchLook &look, QWidget *frameParent = nullptr);

// Lays `next` into `layout` with `stretch` in place of `current` (hidden and deleted later), shows
// it and keeps it in `current`.
void replaceBody(QVBoxLayout *layout, QPointer<QWidget> &current, QWidget *next, int stretch = 1);

// A view with `text` in dimmed 14-pixel type at its centre; the label is named `labelName`.
QWidget *emptyNote(const QString &text, const QString &labelName);

} // namespace adminparts
