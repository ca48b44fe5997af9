#pragma once
// A reply's Content-Type read into its media type (lower case) and its charset (as written,
// without quotes; empty when none is named).
#include <QString>
#include <QStringList>

struct ReplyContentType {
    QString mime;
    QString charset;

    static ReplyContentType read(const QString &contentType)
    {
        const QStringList parts = contentType.split(QLatin1Char(';'));
        ReplyContentType out{parts.value(0).trimmed().toLower(), QString()};
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString p = parts[i].trimmed();
            if (p.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
                out.charset = p.mid(8).trimmed();
                if (out.charset.size() >= 2 && out.charset.startsWith(QLatin1Char('"')) &&
                    out.charset.endsWith(QLatin1Char('"')))
                    out.charset = out.charset.mid(1, out.charset.size() - 2);
            }
        }
        return out;
    }
};
