// Throughput of the comment stream's event-stream parser.
//
//   bench_sse generate FILE [MB]   writes MB (default 100) of comment events, then a "done" event
//   bench_sse memory FILE          parses the file from memory in 64 KiB chunks (best of 5)
//   bench_sse http URL BYTES       reads the stream from a local server as the client does
//                                  (the comment stream's own connection with the client's read
//                                  buffer size, readAll on every readyRead) and parses it
// Each run prints one line: "<mode>: <MB> MB in <s> s = <MB/s> MB/s, cpu <MB/s> MB/s, <events> events",
// the second rate counting the process's CPU time only (steadier on a busy machine).
#include "core/commentstream/commentstreamcontroller.h"
#include "core/commentstream/sseparser.h"
#include "core/commentstream/streamconnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

constexpr double kMB = 1000.0 * 1000.0;

const char *const kTitles[] = {"Il sito non si carica", "Certificato SSL in scadenza", "Stampante guasta al piano 2",
                               "Backup notturno non riuscito", "Richiesta nuovo account e-mail"};
const char *const kAuthors[] = {"Carla Cliente", "Marco Rossi", "Giulia Bianchi", "Anna Verdi", "Bob Bauer"};
const char *const kSnippets[] = {
    "Ho riavviato il server ma l'errore 502 è ancora lì, potete controllare?",
    "Perfetto, grazie! Il certificato è stato rinnovato e ora la pagina si apre.",
    "Il tecnico passerà domani mattina: lasciate l'ufficio aperto, per favore.",
    "Allego il log: «disk quota exceeded» alle 03:14, poi più nulla.",
    "Ok 👍 procedo io con la configurazione del client di posta.",
};

int generate(const QString &path, double megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const qint64 target = qint64(megabytes * kMB);
    QByteArray block;
    qint64 written = 0;
    qint64 id = 1;
    block.reserve(1 << 20);
    file.write("event: ready\ndata: {\"now\":\"2030-01-01T00:00:00.000Z\"}\n\n");
    while (written < target) {
        const int k = int(id % 5);
        // Mostly LF line ends, some CRLF, an occasional keep-alive comment and a two-line data.
        const char *eol = (id % 7 == 0) ? "\r\n" : "\n";
        block += "id: " + QByteArray::number(id) + eol;
        block += QByteArray("event: comment") + eol;
        block += "data: {\"commentId\":" + QByteArray::number(id) + ",\"ticketId\":" + QByteArray::number(1 + id % 97)
            + ",\"ticketTitle\":\"" + kTitles[k] + "\",\"author\":\"" + kAuthors[(k + 2) % 5] + "\",\"snippet\":\""
            + kSnippets[(k + 3) % 5] + "\",\"createdAt\":\"2030-01-01T00:00:" + QByteArray::number(10 + id % 50)
            + ".000Z\"}" + eol;
        if (id % 11 == 0)
            block += QByteArray(": keep-alive") + eol;
        block += eol;
        ++id;
        if (block.size() >= (1 << 20)) {
            file.write(block);
            written += block.size();
            block.clear();
        }
    }
    file.write(block);
    file.write("event: done\ndata: {}\n\n");
    std::printf("generated %s: %.1f MB, %lld comment events\n", qPrintable(path), double(file.size()) / kMB,
                id - 1);
    return 0;
}

// CPU time of the process, in nanoseconds.
qint64 cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void report(const char *mode, qint64 bytes, qint64 nsecs, qint64 cpuNsecs, qint64 events)
{
    const double seconds = double(nsecs) / 1e9;
    const double mb = double(bytes) / kMB;
    std::printf("%s: %.1f MB in %.3f s = %.1f MB/s, cpu %.1f MB/s, %lld events\n", mode, mb, seconds, mb / seconds,
                mb / (double(cpuNsecs) / 1e9), events);
}

int memory(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    constexpr qsizetype chunk = 64 * 1024;
    qint64 best = std::numeric_limits<qint64>::max();
    qint64 bestCpu = std::numeric_limits<qint64>::max();
    qint64 events = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        const qint64 cpu = cpuNow();
        SseParser parser;
        QList<SseEvent> out;
        qint64 count = 0;
        for (qsizetype at = 0; at < bytes.size(); at += chunk) {
            out.clear();
            if (!parser.feed(QByteArrayView(bytes).sliced(at, std::min(chunk, bytes.size() - at)), out))
                return 2;
            count += out.size();
        }
        if (!parser.finish())
            return 2;
        best = std::min(best, t.nsecsElapsed());
        bestCpu = std::min(bestCpu, cpuNow() - cpu);
        events = count;
    }
    report("cpp-memory", bytes.size(), best, bestCpu, events);
    return 0;
}

int http(const QUrl &url, qint64 expectedBytes)
{
    QElapsedTimer t;
    t.start();
    const qint64 cpu = cpuNow();
    const StreamConnection::Headers headers{{"Accept", "text/event-stream"}, {"Cache-Control", "no-cache"}};
    // The client's own connection, with the client's read buffer size.
    StreamConnection reply(url, headers, CommentStreamController::readBufferBytes);
    SseParser parser;
    QList<SseEvent> out;
    qint64 events = 0;
    qint64 bytes = 0;
    bool ok = true;
    QObject::connect(&reply, &StreamConnection::readyRead, &reply, [&] {
        const QByteArray chunk = reply.readAll();
        bytes += chunk.size();
        out.clear();
        ok = parser.feed(chunk, out) && ok;
        events += out.size();
    });
    QObject::connect(&reply, &StreamConnection::finished, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QCoreApplication::exec();
    const qint64 elapsed = t.nsecsElapsed();
    const qint64 cpuElapsed = cpuNow() - cpu;
    if (reply.failed() || !parser.finish() || !ok) {
        std::fprintf(stderr, "stream failed: %s\n", qPrintable(reply.errorString()));
        return 2;
    }
    if (expectedBytes > 0 && bytes != expectedBytes) {
        std::fprintf(stderr, "read %lld bytes, expected %lld\n", bytes, expectedBytes);
        return 2;
    }
    report("cpp-http", bytes, elapsed, cpuElapsed, events);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == u"generate" && args.size() >= 3)
        return generate(args[2], args.size() >= 4 ? args[3].toDouble() : 100.0);
    if (mode == u"memory" && args.size() >= 3)
        return memory(args[2]);
    if (mode == u"http" && args.size() >= 3)
        return http(QUrl(args[2]), args.value(3).toLongLong());
    std::fprintf(stderr, "usage: bench_sse generate FILE [MB] | memory FILE | http URL [BYTES]\n");
    return 64;
}
