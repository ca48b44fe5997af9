#pragma once
// The fonts embedded in the program.
#include <QFont>
#include <QStringList>

class AppFonts {
public:
    AppFonts() = delete;

    // Registers every embedded font with the text renderer, once per process; returns the family
    // names that were registered (a second call returns the same list). Needs a QGuiApplication.
    static QStringList registerAll();

    // The family of the embedded Space Grotesk faces.
    static QString spaceGrotesk();

    // The application's font at `pixels` logical pixels and `weight`.
    static QFont pixelFont(int pixels, QFont::Weight weight = QFont::Normal);

    // The system's fixed-width type (at `pixels` logical pixels, or the system's size for 0). Where
    // the system names no fixed-width family that is installed (a bare font folder, Wine), the
    // first installed fixed-pitch family stands in, so that columns of figures still line up.
    static QFont fixedWidth(int pixels = 0);
};
