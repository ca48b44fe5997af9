#include "core/theme/fonts.h"

#include <QDir>
#include <QFontDatabase>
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
    done = true;
    const QDir dir(QStringLiteral(":/assets/fonts"));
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
