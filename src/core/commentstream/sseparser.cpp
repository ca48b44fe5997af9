#include "core/commentstream/sseparser.h"

#include <cstdint>
#include <cstring>

namespace {

bool startsWith(const char *data, qsizetype size, const char *prefix, qsizetype prefixSize)
{
    return size >= prefixSize && std::memcmp(data, prefix, size_t(prefixSize)) == 0;
}

// The first CR or LF in [p, end), or end.
const char *lineEnd(const char *p, const char *end)
{
    const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    const char *stop = lf ? lf : end;
    const char *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(stop - p)));
    return cr ? cr : stop;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

} // namespace

qsizetype SseParser::validPrefix(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    qsizetype i = 0;
    while (i < size) {
        if (m_need == 0) {
            // Runs of ASCII, 32 and then 8 bytes at a time.
            while (i + 32 <= size) {
                std::uint64_t w[4];
                std::memcpy(w, p + i, 32);
                if ((w[0] | w[1] | w[2] | w[3]) & kHighBits)
                    break;
                i += 32;
            }
            while (i + 8 <= size) {
                std::uint64_t word;
                std::memcpy(&word, p + i, 8);
                if (word & kHighBits)
                    break;
                i += 8;
            }
            if (i >= size)
                break;
            const unsigned char c = p[i];
            if (c < 0x80) {
                ++i;
                continue;
            }
            m_lo = 0x80;
            m_hi = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                m_need = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                m_need = 2;
                if (c == 0xE0)
                    m_lo = 0xA0; // no overlong forms
                else if (c == 0xED)
                    m_hi = 0x9F; // no surrogates
            } else if (c >= 0xF0 && c <= 0xF4) {
                m_need = 3;
                if (c == 0xF0)
                    m_lo = 0x90;
                else if (c == 0xF4)
                    m_hi = 0x8F; // nothing above U+10FFFF
            } else {
                return i;
            }
            ++i;
        } else {
            const unsigned char c = p[i];
            if (c < m_lo || c > m_hi)
                return i;
            m_lo = 0x80;
            m_hi = 0xBF;
            --m_need;
            ++i;
        }
    }
    return size;
}

bool SseParser::feed(QByteArrayView chunk, QList<SseEvent> &out)
{
    if (m_failed)
        return false;
    const qsizetype valid = validPrefix(chunk.data(), chunk.size());
    parseLines(chunk.data(), valid, out);
    if (m_failed)
        return false;
    if (valid < chunk.size()) {
        m_failed = true;
        m_line.clear();
        m_data.clear();
        return false;
    }
    return true;
}

bool SseParser::finish()
{
    if (m_need != 0)
        m_failed = true;
    m_line.clear();
    m_data.clear();
    m_event.clear();
    m_hasEvent = false;
    return !m_failed;
}

void SseParser::parseLines(const char *data, qsizetype size, QList<SseEvent> &out)
{
    const char *p = data;
    const char *const end = data + size;
    if (p < end && m_afterCr) {
        if (*p == '\n')
            ++p;
    }
    if (size > 0)
        m_afterCr = false;
    while (p < end && !m_failed) {
        const char *q = lineEnd(p, end);
        if (m_line.size() + (q - p) > maxLineBytes) {
            failOverLimit();
            return;
        }
        if (q == end) {
            m_line.append(p, end - p);
            return;
        }
        if (m_line.isEmpty()) {
            line(p, q - p, out);
        } else {
            m_line.append(p, q - p);
            line(m_line.constData(), m_line.size(), out);
            m_line.resize(0); // keeps its capacity
        }
        if (*q == '\r') {
            if (q + 1 == end)
                m_afterCr = true;
            else if (q[1] == '\n')
                ++q;
        }
        p = q + 1;
    }
}

void SseParser::line(const char *data, qsizetype size, QList<SseEvent> &out)
{
    if (size == 0) {
        dispatch(out);
    } else if (data[0] == ':') {
        // a comment
    } else if (startsWith(data, size, "data:", 5)) {
        const char *value = data + 5;
        qsizetype length = size - 5;
        if (length > 0 && *value == ' ') {
            ++value;
            --length;
        }
        if (m_data.size() + length + 1 > maxDataBytes) {
            failOverLimit();
            return;
        }
        m_data.append(value, length);
        m_data.append('\n');
    } else if (startsWith(data, size, "event:", 6)) {
        // Streams repeat a few names: the text of the last one is kept and shared.
        const QByteArrayView name(data + 6, size - 6);
        if (name != QByteArrayView(m_eventBytes)) {
            m_eventBytes = name.toByteArray();
            m_eventText = QString::fromUtf8(name).trimmed();
        }
        m_event = m_eventText;
        m_hasEvent = true;
    }
    // Any other field, or a line without a colon, is ignored.
}

void SseParser::failOverLimit()
{
    m_failed = true;
    m_overLimit = true;
    m_line = QByteArray();
    m_data = QByteArray();
}

void SseParser::dispatch(QList<SseEvent> &out)
{
    QString data = QString::fromUtf8(m_data).trimmed();
    m_data.resize(0); // keeps its capacity
    if (!data.isEmpty())
        out.append(SseEvent{m_hasEvent ? m_event : QStringLiteral("message"), std::move(data)});
    m_event.clear();
    m_hasEvent = false;
}
