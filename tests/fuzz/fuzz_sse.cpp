// The event-stream parser: the same bytes fed whole and cut into chunks (the cut points read from
// the input's first bytes) give the same events and the same outcome, also when the list is
// cleared before every chunk as the client does (the parser then writes their storage over again).
#include "core/commentstream/sseparser.h"
#include "fuzz/fuzzcheck.h"

#include <QByteArray>
#include <QList>

namespace fuzzing {

void sse(const uint8_t *data, size_t size)
{
    if (size < 1)
        return;
    const unsigned step = 1 + data[0] % 64;
    const QByteArray stream(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    SseParser whole;
    QList<SseEvent> wholeEvents;
    const bool wholeFed = whole.feed(stream, wholeEvents);
    const bool wholeFinished = whole.finish();

    for (const bool clearing : {false, true}) {
        SseParser cut;
        QList<SseEvent> cutEvents;
        QList<SseEvent> chunkEvents;
        bool cutFed = true;
        unsigned variation = step;
        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype length = std::min<qsizetype>(stream.size() - at, 1 + (variation % step));
            variation = variation * 1103515245u + 12345u;
            chunkEvents.clear();
            if (!cut.feed(QByteArrayView(stream).sliced(at, length), clearing ? chunkEvents : cutEvents))
                cutFed = false;
            // Copied byte by byte: the data in chunkEvents is let go at the next chunk.
            for (const SseEvent &e : std::as_const(chunkEvents))
                cutEvents.append(SseEvent{QString(e.event.constData(), e.event.size()), QByteArray(e.data.constData(), e.data.size())});
            at += length;
        }
        const bool cutFinished = cut.finish();
        check(wholeFed == cutFed, "fed whole and in chunks: different outcome");
        check(wholeFinished == cutFinished, "finished whole and in chunks: different outcome");
        check(wholeEvents == cutEvents, "fed whole and in chunks: different events");
    }
}

} // namespace fuzzing

VELGRUN_FUZZ_ENTRY(fuzzing::sse)
