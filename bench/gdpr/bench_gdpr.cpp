// The GDPR export's text view opening a large export and scrolling through it, beside a bare
// QPlainTextEdit given the same text in the same font (the competent baseline), and beside the
// rich-text view the screen used before (a QTextEdit with the 1.6 line height set on every block).
// One mode a process, one JSON line of figures:
//
//   bench_gdpr view|plain|textedit [megabytes]
//
// openMs: from handing the text over to the first frame painted; scrollP50Ms / scrollP95Ms: the
// frames of 120 page steps down, each painted at once.
#include "screens/gdpr/gdprexportview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// An export as the JSON writer indents it: a user, then tickets with their comments.
QString exportText(qsizetype bytes)
{
    QString out = QStringLiteral("{\n  \"exportedAt\": \"2026-03-01T10:00:00.000Z\",\n  \"user\": {\n"
                                 "    \"id\": 5,\n    \"email\": \"bob@acme.test\",\n    \"name\": \"Bob Bauer\"\n  },\n"
                                 "  \"tickets\": [\n");
    out.reserve(bytes + 4096);
    for (int i = 0; out.size() < bytes; ++i) {
        out += QStringLiteral("    {\n      \"id\": %1,\n      \"title\": \"Printer on floor %2 jams on every second page\",\n"
                              "      \"status\": \"OPEN\",\n      \"createdAt\": \"2026-01-%3T09:%4:00.000Z\",\n"
                              "      \"comments\": [\n        {\n          \"id\": %5,\n"
                              "          \"body\": \"Checked the tray and the rollers; the jam comes back after a few sheets.\",\n"
                              "          \"createdAt\": \"2026-01-%3T10:%4:00.000Z\"\n        }\n      ]\n    },\n")
                   .arg(i)
                   .arg(i % 9)
                   .arg(10 + i % 18)
                   .arg(10 + i % 50)
                   .arg(100000 + i);
    }
    out += QStringLiteral("    {}\n  ]\n}");
    return out;
}

QFont monoFont()
{
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    return mono;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("view");
    const double megabytes = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 5.0;
    const QString text = exportText(qsizetype(megabytes * 1024 * 1024));

    QWidget window;
    window.resize(900, 700);
    QAbstractScrollArea *area = nullptr;
    QElapsedTimer clock;
    clock.start();
    if (mode == u"plain") {
        auto *edit = new QPlainTextEdit(&window);
        edit->setReadOnly(true);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setFont(monoFont());
        edit->setPlainText(text);
        area = edit;
    } else if (mode == u"textedit") {
        auto *edit = new QTextEdit(&window);
        edit->setReadOnly(true);
        edit->setAcceptRichText(false);
        edit->setLineWrapMode(QTextEdit::NoWrap);
        edit->setFont(monoFont());
        edit->setPlainText(text);
        QTextCursor all(edit->document());
        all.select(QTextCursor::Document);
        QTextBlockFormat spaced;
        spaced.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
        all.mergeBlockFormat(spaced);
        area = edit;
    } else {
        auto *view = new GdprExportView(&window);
        view->setText(text);
        area = view;
    }
    area->setGeometry(0, 0, 900, 700);
    window.show();
    QCoreApplication::processEvents();
    area->viewport()->repaint();
    const double openMs = double(clock.nsecsElapsed()) / 1e6;

    std::vector<double> frames;
    QScrollBar *bar = area->verticalScrollBar();
    for (int i = 0; i < 120 && bar->value() < bar->maximum(); ++i) {
        QElapsedTimer frame;
        frame.start();
        bar->setValue(bar->value() + bar->pageStep());
        area->viewport()->repaint();
        frames.push_back(double(frame.nsecsElapsed()) / 1e6);
    }
    std::printf("{\"mode\":\"%s\",\"bytes\":%lld,\"openMs\":%.2f,\"scrollP50Ms\":%.3f,\"scrollP95Ms\":%.3f,\"frames\":%d}\n",
                qPrintable(mode), static_cast<long long>(text.size()), openMs, percentile(frames, 0.5),
                percentile(frames, 0.95), int(frames.size()));
    return 0;
}
