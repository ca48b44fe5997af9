#pragma once
// An incremental parser of the comment event stream (text/event-stream): bytes go in chunk by
// chunk as they arrive, complete events come out.
//
// The body is UTF-8, checked byte by byte across chunk boundaries, so a character split between
// two chunks is fine and a malformed byte fails the stream where it stands. Lines end at LF, CRLF
// or a lone CR (also a CR that ends one chunk followed by an LF that starts the next). A blank line
// dispatches the event collected so far: its "data:" lines joined by line feeds and trimmed, under
// its "event:" name or "message". Empty data dispatches nothing; the name is forgotten either way.
// Lines starting with ":" and unknown fields are ignored; data still collected when the stream
// ends is not dispatched. A line, or the data of one event, longer than its limit fails the
// stream too: a peer cannot make the client hold a line that never ends.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The data is the event's own bytes, UTF-8 already checked: JSON reads them as they are.
struct SseEvent {
    QString event;
    QByteArray data;
    friend bool operator==(const SseEvent &, const SseEvent &) = default;
};
// A text and bytes, each movable in memory: lists of events grow and shift without copying them.
Q_DECLARE_TYPEINFO(SseEvent, Q_RELOCATABLE_TYPE);

class SseParser {
public:
    // Limits of one pending line and of the data of one pending event (well above any comment).
    static constexpr qsizetype maxLineBytes = 1024 * 1024;
    static constexpr qsizetype maxDataBytes = 1024 * 1024;

    // Parses one chunk and appends the events it completes to `out`. False when the chunk is not
    // valid UTF-8 (together with the bytes before it) or a line or an event's data goes beyond its
    // limit: the events that were complete before are still appended, and the parser stays failed.
    //
    // The parser keeps a reference to the data of the events it appended last: the storage of
    // those nobody else holds any more when the next chunk comes (the caller has cleared its list)
    // is written over with the new events' data instead of being freed and allocated again.
    bool feed(QByteArrayView chunk, QList<SseEvent> &out);
    // The end of the stream: false when the parser has failed or the stream stops inside a
    // character. Nothing is dispatched.
    bool finish();

    bool failed() const { return m_failed; }
    // Whether the failure was a line or an event's data beyond its limit.
    bool overLimit() const { return m_overLimit; }

private:
    // Checks the rest of a multi-byte character from p on: false with p at the first byte that
    // cannot belong to it, true with p past it (or at end, the character still open).
    bool continueCharacter(const unsigned char *&p, const unsigned char *end);
    // A "data:" line that starts at p: checked and copied into the event's data in one pass.
    // Returns where the line ends, or null (nothing kept) when the line does not end whole and
    // valid within its bounds before `end`: the general path then reads it.
    const unsigned char *dataLine(const unsigned char *p, const unsigned char *end);
    bool parse(const unsigned char *p, const unsigned char *end, QList<SseEvent> &out);
    void line(const char *data, qsizetype size, QList<SseEvent> &out);
    // m_text's bytes, with room for `count` of them from `at` on.
    char *textRoom(qsizetype at, qsizetype count);
    void dispatch(QList<SseEvent> &out);
    // The data given out last that only the parser holds becomes spares, as many as `bytes` more
    // of the stream can fill.
    void reclaimTexts(qsizetype bytes);
    void trimSpares(qsizetype bytes);
    void dropEvent();
    void failOverLimit();
    void failMalformed(qsizetype pendingLine);

    // UTF-8 check: bytes still owed by the open sequence and the range its next byte must fall in.
    int m_need = 0;
    unsigned char m_lo = 0x80;
    unsigned char m_hi = 0xBF;
    bool m_failed = false;
    bool m_overLimit = false;

    QByteArray m_line;       // the start of a line whose end has not arrived yet
    bool m_afterCr = false;  // the last chunk ended with CR: an LF first in the next one belongs to it
    // The current event's data: its "data:" values, each followed by a line feed, in the first
    // m_textSize bytes of m_text (the bytes after them are room to write into).
    QByteArray m_text;
    qsizetype m_textSize = 0;
    qsizetype m_dataBytes = 0; // the bytes those values took in the stream, each plus one
    bool m_tailClean = false;  // the last value ends in ASCII that is not white space
    qsizetype m_lastTextBytes = 0; // the size of the last event's data
    // The data of the events the last feed() appended (up to a bound), and during feed() those of
    // them free to be written over, with their capacity together.
    QList<QByteArray> m_given;
    QList<QByteArray> m_spare;
    qsizetype m_spareBytes = 0;
    bool m_hasEvent = false;
    QByteArray m_eventBytes;  // the last "event:" value seen, and its text (the current event's
    QString m_eventText;      // name when m_hasEvent)
};
