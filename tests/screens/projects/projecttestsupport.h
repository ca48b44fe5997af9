#pragma once
// What the project and work-report screen tests share.
#include "core/controls/apptextfield.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/projects/recordviews.h"
#include "support/screenfixture.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace projecttest {

inline void setUpLook()
{
    AppFonts::registerAll();
    AppTheme::apply(*qApp, QStringLiteral("space_grotesk"));
}

// Replaces a field's text as typing would, one change.
inline void setText(AppTextField *f, const QString &text)
{
    if (f->lineEdit())
        f->lineEdit()->setText(text);
    else
        f->textEdit()->setPlainText(text);
}

// Types `text` into a one-line field key by key.
inline void type(AppTextField *f, const QString &text) { QTest::keyClicks(f->lineEdit(), text); }

// The raw query strings of the requests of method and path, in order.
inline QStringList queries(const BackendPeer &peer, const QString &method, const QString &path)
{
    QStringList out;
    for (const RecordedRequest &r : peer.requests(method, path))
        out << (r.hasQuery ? QStringLiteral("?") + r.rawQuery : QString());
    return out;
}

inline QString lastBody(const BackendPeer &peer, const QString &method, const QString &path)
{
    const auto reqs = peer.requests(method, path);
    return reqs.isEmpty() ? QString() : reqs.last().body;
}

inline bool bodyStateSettled(RecordListBody *body)
{
    return QTest::qWaitFor([body] {
        return body->state() != RecordListBody::State::Loading && body->state() != RecordListBody::State::None;
    });
}

// Rows appended to a peer collection as given.
inline void seed(const BackendPeer &peer, const QString &collection, const QJsonArray &rows)
{
    peer.hook("POST", QStringLiteral("seed"), QJsonObject{{QStringLiteral("collection"), collection}, {QStringLiteral("rows"), rows}});
}

} // namespace projecttest
