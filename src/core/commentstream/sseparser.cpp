#include "core/commentstream/sseparser.h"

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

bool sseIsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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
    const auto *p = reinterpret_cast<const SseByte *>(chunk.data());
    const auto *const end = p + chunk.size();
    // A character the last chunk left open goes on first.
    if (m_need > 0 && !continueCharacter(p, end)) {
        failMalformed(p - reinterpret_cast<const SseByte *>(chunk.data()));
        return false;
    }
    const SseByte *start = reinterpret_cast<const SseByte *>(chunk.data()); // of the current line
    if (m_afterCr) {
        m_afterCr = false;
        if (*p == '\n')
            start = ++p;
    }
    while (true) {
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
            m_lineWide = true;
            // The lead byte of a multi-byte character: no overlong forms, no surrogates, nothing
            // above U+10FFFF.
            int need;
            SseByte lo = 0x80;
            SseByte hi = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                need = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                need = 2;
                if (c == 0xE0)
                    lo = 0xA0;
                else if (c == 0xED)
                    hi = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                need = 3;
                if (c == 0xF0)
                    lo = 0x90;
                else if (c == 0xF4)
                    hi = 0x8F;
            } else {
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
            line(reinterpret_cast<const char *>(start), p - start, true, out);
        } else {
            m_line.append(reinterpret_cast<const char *>(start), p - start);
            line(m_line.constData(), m_line.size(), false, out);
            m_line.resize(0); // keeps its capacity
        }
        m_lineWide = false;
        if (m_failed)
            return false;
        ++p;
        if (c == '\r' && p < end && *p == '\n')
            ++p;
        else if (c == '\r' && p == end)
            m_afterCr = true;
        start = p;
        if (p == end)
            break;
    }
    keepDataView();
    return true;
}

bool SseParser::finish()
{
    if (m_need != 0)
        m_failed = true;
    m_line.clear();
    m_data.clear();
    m_viewSize = -1;
    m_lineWide = false;
    m_dataWide = false;
    m_hasEvent = false;
    return !m_failed;
}

void SseParser::line(const char *data, qsizetype size, bool inChunk, QList<SseEvent> &out)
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
        const qsizetype held = m_viewSize >= 0 ? m_viewSize + 1 : m_data.size();
        if (held + length + 1 > maxDataBytes) {
            failOverLimit();
            return;
        }
        m_dataWide = m_dataWide || m_lineWide;
        if (held == 0 && inChunk) {
            m_viewData = value;
            m_viewSize = length;
            return;
        }
        keepDataView();
        m_data.append(value, length);
        m_data.append('\n');
    } else if (sseStartsWith(data, size, "event:", 6)) {
        // Streams repeat a few names: the text of the last one is kept and shared.
        const char *name = data + 6;
        const qsizetype length = size - 6;
        if (length != m_eventBytes.size()
            || (length > 0 && std::memcmp(name, m_eventBytes.constData(), size_t(length)) != 0)) {
            m_eventBytes = QByteArray(name, length);
            m_eventText = sseEventName(name, length);
        }
        m_hasEvent = true;
    }
    // Any other field, or a line without a colon, is ignored.
}

void SseParser::keepDataView()
{
    if (m_viewSize < 0)
        return;
    m_data.append(m_viewData, m_viewSize);
    m_data.append('\n');
    m_viewSize = -1;
}

void SseParser::failOverLimit()
{
    m_failed = true;
    m_overLimit = true;
    m_line = QByteArray();
    m_data = QByteArray();
    m_viewSize = -1;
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
    m_data.clear();
    m_viewSize = -1;
}

void SseParser::dispatch(QList<SseEvent> &out)
{
    const char *begin = m_viewSize >= 0 ? m_viewData : m_data.constData();
    const char *end = begin + (m_viewSize >= 0 ? m_viewSize : m_data.size());
    // ASCII white space is trimmed on the bytes; white space beyond ASCII by the text.
    while (begin < end && sseIsAsciiSpace(*begin))
        ++begin;
    while (end > begin && sseIsAsciiSpace(end[-1]))
        --end;
    if (begin < end) {
        // The bytes were checked as they came: ASCII needs no decoder at all.
        QString data;
        if (!m_dataWide) {
            data = QString::fromLatin1(begin, end - begin);
        } else {
            data = QString::fromUtf8(begin, end - begin);
            if (SseByte(*begin) >= 0x80 || SseByte(end[-1]) >= 0x80)
                data = std::move(data).trimmed();
        }
        if (!data.isEmpty())
            out.append(SseEvent{m_hasEvent ? m_eventText : QStringLiteral("message"), std::move(data)});
    }
    if (!m_data.isEmpty())
        m_data.resize(0); // keeps its capacity
    m_viewSize = -1;
    m_dataWide = false;
    m_hasEvent = false;
}
