#pragma once
// What the start-up probe's report says about the running program, one "name value" a line: the
// TLS backend in use and those there are, the image formats that can be read, the size an SVG
// icon is drawn at when asked for a large one (the SVG icon engine draws it at that size; without
// it the drawing comes at its own small size), and the program icon's sizes. A missing plugin
// shows here: the folder the program runs from is checked by what it can do.
#include <QStringList>

namespace startupreport {
QStringList lines();
}
