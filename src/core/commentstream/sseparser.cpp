#include "core/commentstream/sseparser.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using SseByte = unsigned char;

bool sseStartsWith(const char *data, qsizetype size, const char *prefix, qsizetype prefixSize)
{
    return size >= prefixSize && std::memcmp(data, prefix, size_t(prefixSize)) == 0;
}

// The first byte in [p, end) that is a control character up to CR (so every line end) or is not
// ASCII, or end. One pass over the bytes finds both the line ends and the characters the UTF-8
// check has to look at; the few other controls it stops at (a tab) are stepped over by the caller.
// As signed bytes, exactly those bytes are below 14: one comparison per byte finds them all.
const SseByte *sseScan(const SseByte *p, const SseByte *end)
{
#if defined(__SSE2__)
    const __m128i bound = _mm_set1_epi8(14);
    while (end - p >= 32) {
        const __m128i a = _mm_cmplt_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), bound);
        const __m128i b = _mm_cmplt_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)), bound);
        const auto mask = std::uint32_t(_mm_movemask_epi8(a)) | (std::uint32_t(_mm_movemask_epi8(b)) << 16);
        if (mask != 0)
            return p + std::countr_zero(mask);
        p += 32;
    }
    if (end - p >= 16) {
        const __m128i a = _mm_cmplt_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), bound);
        const auto mask = std::uint32_t(_mm_movemask_epi8(a));
        if (mask != 0)
            return p + std::countr_zero(mask);
        p += 16;
    }
#else
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: a byte below 14 or with its top bit set is flagged. The lowest
        // flagged byte is always a real hit (a false flag can only stand above a real one).
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t high = 0x8080808080808080ull;
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            const std::uint64_t hit = (((w - ones * 14) & ~w) | w) & high;
            if (hit != 0)
                return p + std::countr_zero(hit) / 8;
            p += 8;
        }
    }
#endif
    while (p < end && (*p >= 14 && *p < 0x80))
        ++p;
    return p;
}

template <typename Char>
bool sseIsAsciiSpace(Char c)
{
    return c == Char(' ') || (c >= Char('\t') && c <= Char('\r'));
}

// What may follow a UTF-8 lead byte: how many continuation bytes (0 for a byte that leads no
// character: overlong forms, surrogates and anything above U+10FFFF are refused), and the range
// the first of them must lie in.
struct SseLead {
    int more = 0;
    SseByte lo = 0x80;
    SseByte hi = 0xBF;
};
inline SseLead sseLead(SseByte c)
{
    SseLead l;
    if (c >= 0xC2 && c <= 0xDF) {
        l.more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        l.more = 2;
        if (c == 0xE0)
            l.lo = 0xA0;
        else if (c == 0xED)
            l.hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        l.more = 3;
        if (c == 0xF0)
            l.lo = 0x90;
        else if (c == 0xF4)
            l.hi = 0x8F;
    }
    return l;
}

// The code point of one multi-byte character already checked, its lead byte at p and `more`
// bytes after it.
char32_t sseCodePoint(const SseByte *p, int more)
{
    const char32_t c = p[0];
    if (more == 1)
        return ((c & 0x1F) << 6) | (p[1] & 0x3F);
    if (more == 2)
        return ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    return ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
}

int sseMoreBytes(SseByte lead)
{
    return lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
}

// Trims white space from both ends of checked UTF-8 whose ends may be characters beyond ASCII:
// the same characters QString::trimmed() takes (U+00A0, U+2003 and the like besides ASCII's).
// begin and end stand at character boundaries.
void sseTrimWide(const char *&begin, const char *&end)
{
    while (begin < end) {
        const auto *const p = reinterpret_cast<const SseByte *>(begin);
        if (*p < 0x80) {
            if (!sseIsAsciiSpace(*p))
                break;
            ++begin;
            continue;
        }
        const int more = sseMoreBytes(*p);
        if (!QChar::isSpace(sseCodePoint(p, more)))
            break;
        begin += more + 1;
    }
    while (end > begin) {
        const auto last = SseByte(end[-1]);
        if (last < 0x80) {
            if (!sseIsAsciiSpace(last))
                break;
            --end;
            continue;
        }
        const char *lead = end - 1;
        while ((SseByte(*lead) & 0xC0) == 0x80)
            --lead;
        const auto *const p = reinterpret_cast<const SseByte *>(lead);
        if (!QChar::isSpace(sseCodePoint(p, sseMoreBytes(*p))))
            break;
        end = lead;
    }
}

// A long event's data is handed over whole rather than copied, and not kept once it is gone.
constexpr qsizetype sseKeptTextBytes = 16 * 1024;
// Spare storage is kept for as many bytes as the rest of the chunk can fill, with the room the
// data handed over may have after it.
qsizetype sseSpareBudget(qsizetype bytes)
{
    return 2 * bytes + 1024;
}
// The data of at most this many events of one chunk is kept to be reused.
constexpr qsizetype sseGivenTexts = 1024;

// Whether storage of `capacity` bytes is not much larger than data of `size`: only such storage
// is handed over with the data, or kept to be written over.
bool sseSnug(qsizetype capacity, qsizetype size)
{
    return capacity <= size + size / 2 + 32;
}

// Short runs (event names) compare as two words that may overlap.
bool sseSameBytes(const char *a, const char *b, qsizetype size)
{
    const auto same = [a, b, size](auto word) {
        decltype(word) a0, b0, a1, b1;
        std::memcpy(&a0, a, sizeof word);
        std::memcpy(&b0, b, sizeof word);
        std::memcpy(&a1, a + size - qsizetype(sizeof word), sizeof word);
        std::memcpy(&b1, b + size - qsizetype(sizeof word), sizeof word);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    };
    if (size > 16)
        return std::memcmp(a, b, size_t(size)) == 0;
    if (size >= 8)
        return same(std::uint64_t());
    if (size >= 4)
        return same(std::uint32_t());
    for (qsizetype i = 0; i < size; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// An event name's text. The names the comment stream sends come from literals: a copy of a
// literal's text is not reference counted, so giving every event its name costs nothing.
QString sseEventName(const char *name, qsizetype size)
{
    const char *begin = name;
    const char *end = name + size;
    while (begin < end && sseIsAsciiSpace(*begin))
        ++begin;
    while (end > begin && sseIsAsciiSpace(end[-1]))
        --end;
    const QByteArrayView trimmed(begin, end - begin);
    if (trimmed == "comment")
        return QStringLiteral("comment");
    if (trimmed == "ready")
        return QStringLiteral("ready");
    if (trimmed == "cursor")
        return QStringLiteral("cursor");
    return QString::fromUtf8(name, size).trimmed();
}

} // namespace

bool SseParser::continueCharacter(const SseByte *&p, const SseByte *end)
{
    int need = m_need;
    SseByte lo = m_lo;
    SseByte hi = m_hi;
    while (need > 0 && p < end) {
        if (*p < lo || *p > hi)
            return false;
        lo = 0x80;
        hi = 0xBF;
        --need;
        ++p;
    }
    m_need = need;
    m_lo = lo;
    m_hi = hi;
    return true;
}

bool SseParser::feed(QByteArrayView chunk, QList<SseEvent> &out)
{
    if (m_failed)
        return false;
    if (chunk.isEmpty())
        return true;
    reclaimTexts(chunk.size());
    const qsizetype first = out.size();
    const auto *const p = reinterpret_cast<const SseByte *>(chunk.data());
    const bool parsed = parse(p, p + chunk.size(), out);
    // The spares no event took are freed.
    m_spare.clear();
    m_spareBytes = 0;
    // The new events' data is kept once it is all written (taking a reference right after
    // writing it would wait for those writes).
    if (parsed) {
        const qsizetype last = std::min(out.size(), first + sseGivenTexts);
        for (qsizetype i = first; i < last; ++i) {
            const QByteArray &text = out.at(i).data;
            if (sseSnug(text.capacity(), text.size()))
                m_given.append(text);
        }
    }
    return parsed;
}

bool SseParser::parse(const SseByte *p, const SseByte *const end, QList<SseEvent> &out)
{
    const SseByte *const chunk = p;
    // A character the last chunk left open goes on first.
    if (m_need > 0 && !continueCharacter(p, end)) {
        failMalformed(p - chunk);
        return false;
    }
    const SseByte *start = chunk; // of the current line
    if (m_afterCr) {
        m_afterCr = false;
        if (*p == '\n')
            start = ++p;
    }
    bool lineStart = m_line.isEmpty() && p == start && p < end; // nothing of the current line read yet
    while (true) {
        const SseByte *lineEnd = nullptr;
        if (lineStart) {
            // The two lines every event has, read at once: its data and the empty line after it.
            lineStart = false;
            if (*p == 'd' && end - p >= 5 && std::memcmp(p, "data:", 5) == 0) {
                lineEnd = dataLine(p, end);
            } else if (*p == '\n' || *p == '\r') {
                dispatch(out);
                lineEnd = p;
            }
        }
        if (lineEnd) {
            p = lineEnd;
        } else {
            p = sseScan(p, end);
            if (p == end) {
                if (m_line.size() + (end - start) > maxLineBytes) {
                    failOverLimit();
                    return false;
                }
                m_line.append(reinterpret_cast<const char *>(start), end - start);
                break;
            }
            const SseByte c = *p;
            if (c != '\n' && c != '\r' && c < 0x80) {
                ++p; // another control character: part of the line
                continue;
            }
            if (c >= 0x80) {
                // The lead byte of a multi-byte character.
                const SseLead lead = sseLead(c);
                const int need = lead.more;
                const SseByte lo = lead.lo;
                const SseByte hi = lead.hi;
                if (need == 0) {
                    failMalformed(p - start);
                    return false;
                }
                ++p;
                if (end - p >= need) {
                    // The whole character is in this chunk (nearly always): checked here.
                    const SseByte *bad = nullptr;
                    if (p[0] < lo || p[0] > hi)
                        bad = p;
                    else if (need >= 2 && (p[1] & 0xC0) != 0x80)
                        bad = p + 1;
                    else if (need == 3 && (p[2] & 0xC0) != 0x80)
                        bad = p + 2;
                    if (bad) {
                        failMalformed(bad - start);
                        return false;
                    }
                    p += need;
                    continue;
                }
                m_need = need;
                m_lo = lo;
                m_hi = hi;
                if (!continueCharacter(p, end)) {
                    failMalformed(p - start);
                    return false;
                }
                continue;
            }
            // A line ends at p.
            if (m_line.size() + (p - start) > maxLineBytes) {
                failOverLimit();
                return false;
            }
            if (m_line.isEmpty()) {
                line(reinterpret_cast<const char *>(start), p - start, out);
            } else {
                m_line.append(reinterpret_cast<const char *>(start), p - start);
                line(m_line.constData(), m_line.size(), out);
                m_line.resize(0); // keeps its capacity
            }
            if (m_failed)
                return false;
        }
        if (m_spareBytes > sseSpareBudget(end - p))
            trimSpares(end - p);
        const SseByte c = *p;
        ++p;
        if (c == '\r' && p < end && *p == '\n')
            ++p;
        else if (c == '\r' && p == end)
            m_afterCr = true;
        start = p;
        if (p == end)
            break;
        lineStart = true;
    }
    return true;
}

const SseByte *SseParser::dataLine(const SseByte *p, const SseByte *end)
{
    const SseByte *const lineBegin = p;
    p += 5;
    if (p < end && *p == ' ')
        ++p;
    const SseByte *const value = p;
    // The line has to end before `stop`: beyond it the line or the event's data would be longer
    // than its bound, which the general path tells.
    const qsizetype valueRoom = maxDataBytes - 1 - m_dataBytes;
    if (valueRoom < 0)
        return nullptr;
    const SseByte *stop = end;
    if (stop - value > valueRoom + 1)
        stop = value + valueRoom + 1;
    if (stop - lineBegin > maxLineBytes + 1)
        stop = lineBegin + maxLineBytes + 1;

    // Bytes are copied a whole block at a time, ahead of the check: a block only where the room
    // after o holds it and the four bytes a character after it may take.
    char *text = textRoom(m_textSize, 4);
    char *o = text + m_textSize;
    char *room = text + m_text.size();
#if defined(__SSE2__)
    const __m128i bound = _mm_set1_epi8(14);
#endif
    while (true) {
        const qsizetype left = room - o;
#if defined(__SSE2__)
        // As in sseScan: the bytes below 14 as signed ones are the line ends, the other controls
        // and the bytes beyond ASCII.
        if (left >= 36 && stop - p >= 32) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), a);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 16), b);
            const auto mask = std::uint32_t(_mm_movemask_epi8(_mm_cmplt_epi8(a, bound)))
                              | (std::uint32_t(_mm_movemask_epi8(_mm_cmplt_epi8(b, bound))) << 16);
            if (mask == 0) {
                p += 32;
                o += 32;
                continue;
            }
            const int k = std::countr_zero(mask);
            p += k;
            o += k;
        } else if (left >= 20 && stop - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), v);
            const auto mask = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, bound)));
            if (mask == 0) {
                p += 16;
                o += 16;
                continue;
            }
            const int k = std::countr_zero(mask);
            p += k;
            o += k;
        } else
#endif
        {
            if (left < 5) {
                const qsizetype at = o - text;
                text = textRoom(at, 36);
                o = text + at;
                room = text + m_text.size();
                continue;
            }
            const SseByte *const run = p + std::min({qsizetype(stop - p), left - 4, qsizetype(16)});
            while (p < run && *p >= 14 && *p < 0x80)
                *o++ = char(*p++);
            if (p == run) {
                if (p == stop)
                    return nullptr; // no end before stop: nothing was kept
                continue;
            }
        }
        const SseByte c = *p;
        if (c < 0x80) {
            if (c == '\n' || c == '\r')
                break;
            *o++ = char(c); // another control character
            ++p;
            continue;
        }
        const SseLead lead = sseLead(c);
        const int more = lead.more;
        const SseByte lo = lead.lo;
        const SseByte hi = lead.hi;
        if (more == 0)
            return nullptr;
        if (stop - p <= more || p[1] < lo || p[1] > hi || (more >= 2 && (p[2] & 0xC0) != 0x80)
            || (more == 3 && (p[3] & 0xC0) != 0x80))
            return nullptr; // malformed, or not whole before stop: the general path tells which
        o[0] = char(c);
        o[1] = char(p[1]);
        if (more >= 2)
            o[2] = char(p[2]);
        if (more == 3)
            o[3] = char(p[3]);
        o += more + 1;
        p += more + 1;
    }
    *o++ = '\n';
    m_textSize = o - text;
    m_dataBytes += (p - value) + 1;
    m_tailClean = p > value && p[-1] > ' ' && p[-1] < 0x80;
    return p;
}

char *SseParser::textRoom(qsizetype at, qsizetype count)
{
    const qsizetype needed = at + count;
    if (needed > m_text.size()) {
        // A new event's data goes into a spare first; a new one is made as large as the last
        // event's data and a bit.
        if (m_text.capacity() == 0 && !m_spare.isEmpty()) {
            m_text = m_spare.takeLast();
            m_spareBytes -= m_text.capacity();
        }
        // The last byte of the capacity stays free for the terminating null.
        if (needed >= m_text.capacity()) {
            const qsizetype guess = m_text.capacity() == 0 ? m_lastTextBytes + m_lastTextBytes / 4 + 32 : 0;
            m_text.reserve(std::max({needed + 1, m_text.capacity() + m_text.capacity() / 2, guess}));
        }
        m_text.resize(m_text.capacity() - 1);
    }
    return m_text.data();
}

void SseParser::reclaimTexts(qsizetype bytes)
{
    // m_spare is empty here (emptied at the end of every chunk).
    m_spare.swap(m_given);
    QByteArray *const texts = m_spare.data();
    const qsizetype count = m_spare.size();
    const qsizetype budget = sseSpareBudget(bytes);
    qsizetype kept = 0;
    qsizetype held = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // Only the parser holds it, and it has no room before its bytes (that room would not
        // be written into).
        if (texts[i].isDetached() && texts[i].data_ptr().freeSpaceAtBegin() == 0
            && held + texts[i].capacity() <= budget) {
            held += texts[i].capacity();
            if (kept != i)
                texts[kept] = std::move(texts[i]);
            ++kept;
        }
    }
    m_spare.resize(kept); // lets go of the data still held elsewhere
    m_spareBytes = held;
}

void SseParser::trimSpares(qsizetype bytes)
{
    while (!m_spare.isEmpty() && m_spareBytes > sseSpareBudget(bytes)) {
        m_spareBytes -= m_spare.constLast().capacity();
        m_spare.removeLast();
    }
}

bool SseParser::finish()
{
    if (m_need != 0)
        m_failed = true;
    m_line.clear();
    m_text = QByteArray();
    m_given = QList<QByteArray>();
    dropEvent();
    return !m_failed;
}

void SseParser::line(const char *data, qsizetype size, QList<SseEvent> &out)
{
    if (size == 0) {
        dispatch(out);
    } else if (data[0] == ':') {
        // a comment
    } else if (sseStartsWith(data, size, "data:", 5)) {
        const char *value = data + 5;
        qsizetype length = size - 5;
        if (length > 0 && *value == ' ') {
            ++value;
            --length;
        }
        if (m_dataBytes + length + 1 > maxDataBytes) {
            failOverLimit();
            return;
        }
        char *const text = textRoom(m_textSize, length + 1);
        std::memcpy(text + m_textSize, value, size_t(length));
        text[m_textSize + length] = '\n';
        m_textSize += length + 1;
        m_dataBytes += length + 1;
        m_tailClean = length > 0 && SseByte(value[length - 1]) > ' ' && SseByte(value[length - 1]) < 0x80;
    } else if (sseStartsWith(data, size, "event:", 6)) {
        // Streams repeat a few names: the text of the last one is kept and shared.
        const char *name = data + 6;
        const qsizetype length = size - 6;
        if (length != m_eventBytes.size() || !sseSameBytes(name, m_eventBytes.constData(), length)) {
            m_eventBytes = QByteArray(name, length);
            m_eventText = sseEventName(name, length);
        }
        m_hasEvent = true;
    }
    // Any other field, or a line without a colon, is ignored.
}

void SseParser::failOverLimit()
{
    m_failed = true;
    m_overLimit = true;
    m_line = QByteArray();
    m_text = QByteArray();
    m_given = QList<QByteArray>();
    m_spare.clear();
    m_spareBytes = 0;
    dropEvent();
}

void SseParser::failMalformed(qsizetype pendingLine)
{
    // The line cut short by the malformed byte still counts against its bound.
    if (m_line.size() + pendingLine > maxLineBytes) {
        failOverLimit();
        return;
    }
    m_failed = true;
    m_line.clear();
    m_text = QByteArray();
    m_given = QList<QByteArray>();
    m_spare.clear();
    m_spareBytes = 0;
    dropEvent();
}

void SseParser::dispatch(QList<SseEvent> &out)
{
    const char *const text = m_text.constData();
    const char *begin = text;
    const char *end = text + m_textSize;
    // ASCII white space is trimmed here, and white space beyond ASCII only when an end is such a
    // character. When the last value ends in a character that is neither, only the line feed
    // after it goes (and the data just written is not read again).
    if (m_tailClean)
        --end;
    else
        while (end > begin && sseIsAsciiSpace(end[-1]))
            --end;
    while (begin < end && sseIsAsciiSpace(*begin))
        ++begin;
    if (begin < end && (SseByte(*begin) >= 0x80 || (!m_tailClean && SseByte(end[-1]) >= 0x80)))
        sseTrimWide(begin, end);
    if (begin < end) {
        const qsizetype size = end - begin;
        const qsizetype capacity = m_text.capacity();
        m_lastTextBytes = size;
        QByteArray data;
        if (size > sseKeptTextBytes || sseSnug(capacity, size)) {
            // The data changes hands with its storage, which is not much larger than the data.
            if (begin != text)
                std::memmove(m_text.data(), begin, size_t(size));
            m_text.truncate(size);
            if (size > sseKeptTextBytes)
                m_text.squeeze();
            data = std::exchange(m_text, QByteArray());
        } else {
            data = QByteArray(begin, size);
            // The buffer is let go for a spare that may fit better, or when it is far larger
            // than the data it now holds.
            if (!m_spare.isEmpty() || capacity > 4 * size + 64)
                m_text = QByteArray();
        }
        out.emplaceBack(m_hasEvent ? m_eventText : QStringLiteral("message"), std::move(data));
    }
    dropEvent();
}

void SseParser::dropEvent()
{
    m_textSize = 0;
    m_tailClean = false;
    m_dataBytes = 0;
    m_hasEvent = false;
    if (m_text.size() > sseKeptTextBytes)
        m_text = QByteArray();
}
