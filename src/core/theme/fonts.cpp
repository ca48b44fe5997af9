/*
 * Registers the fonts embedded under :/assets/fonts and hands out fonts by pixel size. registerAll
 * scans the folder only on its first call and keeps the family names in a function-local list that
 * every later call returns. fixedWidth starts from the system's fixed font. When that resolves to
 * a proportional face, it swaps in a fixed-pitch family, which is looked up once per process.
 */
#include "core/theme/fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcFonts, "velgrun.fonts")
}

QString AppFonts::spaceGrotesk() { return QStringLiteral("Space Grotesk"); }

QStringList AppFonts::registerAll()
{
    static bool done = false;
    static QStringList families;
    if (done)
        return families;
    // Set before the loop, so a file that fails to load is not retried on later calls.
    done = true;
    const QDir dir(QStringLiteral(":/assets/fonts"));
    // Sorted by name, so the order of registration, and of the returned families, is the same on
    // every run. The contains check below lists a family spread over several files only once.
    const QStringList files = dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        if (id < 0) {
            qCWarning(lcFonts) << "cannot load the font" << file;
            continue;
        }
        for (const QString &family : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(family))
                families << family;
    }
    return families;
}

QFont AppFonts::pixelFont(int pixels, QFont::Weight weight)
{
    QFont f;
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

QFont AppFonts::fixedWidth(int pixels)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (pixels > 0)
        f.setPixelSize(pixels);
    // QFontInfo reports the face actually matched, so a system fixed font whose family is not
    // installed fails this test.
    if (QFontInfo(f).fixedPitch())
        return f;
    // Looked for once: the installed families do not change while the program runs, and the
    // embedded ones are all proportional.
    static const QString standIn = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString &family : families)
            if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family))
                return family;
        return QString();
    }();
    if (!standIn.isEmpty())
        f.setFamilies({standIn});
    return f;
}
