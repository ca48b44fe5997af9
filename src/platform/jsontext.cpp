#include "platform/jsontext.h"

#include "platform/json.h"

#include <QChar>
#include <QStringView>

#include <cstring>

namespace json {

namespace {
// The value of the four hex digits at `at`, or -1.
int jsonHexUnit(const char *text, qsizetype size, qsizetype at)
{
    if (at + 4 > size)
        return -1;
    int unit = 0;
    for (qsizetype i = at; i < at + 4; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'             ? c - 'a' + 10
            : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                               : -1;
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}


// How many bytes the UTF-8 sequence at `p` takes, where it is one the parser takes (shortest
// form, no surrogate halves, nothing past U+10FFFF); 0 where it is not.
int jsonUtf8SequenceLength(const char *p, const char *end)
{
    const auto byte = [&](qsizetype i) { return p + i < end ? static_cast<unsigned char>(p[i]) : 0u; };
    const auto follows = [&](qsizetype i, unsigned lo, unsigned hi) { return byte(i) >= lo && byte(i) <= hi; };
    const unsigned c = byte(0);
    if (c >= 0xC2 && c <= 0xDF)
        return follows(1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return follows(1, lo, hi) && follows(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return follows(1, lo, hi) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// Reads the inside of a JSON string, from `p` up to its closing quote, handing the bytes it
// stands for to `put(const char *, std::size_t)` a run at a time. Gives where the closing quote
// lies, or null for a string the parser would refuse (a raw control character, an unknown
// escape, a surrogate half on its own, bytes that are not UTF-8) or one without its end.
template<class Put>
const char *jsonReadTextInside(const char *p, const char *end, Put &&put)
{
    while (p != end) {
        const char *run = p;
        for (;;) {
            const unsigned char c = p == end ? 0 : static_cast<unsigned char>(*p);
            if (c >= 0x80) {
                const int n = jsonUtf8SequenceLength(p, end);
                if (n == 0)
                    return nullptr;
                p += n;
            } else if (c >= 0x20 && c != '"' && c != '\\') {
                ++p;
            } else {
                break;
            }
        }
        if (p != run)
            put(run, std::size_t(p - run));
        if (p == end || static_cast<unsigned char>(*p) < 0x20)
            return nullptr;
        if (*p == '"')
            return p;
        // An escape.
        if (++p == end)
            return nullptr;
        static constexpr char from[] = "\"\\/bfnrt", to[] = "\"\\/\b\f\n\r\t";
        if (const char *e = std::strchr(from, *p); e && *e) {
            put(to + (e - from), 1);
            ++p;
            continue;
        }
        if (*p != 'u')
            return nullptr;
        long code = jsonHexUnit(p, end - p, 1);
        if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF))
            return nullptr;
        p += 5;
        if (code >= 0xD800 && code <= 0xDBFF) {
            const int low = end - p >= 6 && p[0] == '\\' && p[1] == 'u' ? jsonHexUnit(p, end - p, 2) : -1;
            if (low < 0xDC00 || low > 0xDFFF)
                return nullptr;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            p += 6;
        }
        char bytes[4];
        std::size_t n = 0;
        if (code < 0x80) {
            bytes[n++] = char(code);
        } else if (code < 0x800) {
            bytes[n++] = char(0xC0 | (code >> 6));
            bytes[n++] = char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes[n++] = char(0xE0 | (code >> 12));
            bytes[n++] = char(0x80 | ((code >> 6) & 0x3F));
            bytes[n++] = char(0x80 | (code & 0x3F));
        } else {
            bytes[n++] = char(0xF0 | (code >> 18));
            bytes[n++] = char(0x80 | ((code >> 12) & 0x3F));
            bytes[n++] = char(0x80 | ((code >> 6) & 0x3F));
            bytes[n++] = char(0x80 | (code & 0x3F));
        }
        put(bytes, n);
    }
    return nullptr;
}


// Strings longer than this, as written, are read apart.
constexpr qsizetype jsonApartFromBytes = 32 * 1024;

} // namespace

QByteArray jsonLoneSurrogatesReplaced(const QByteArray &utf8)
{
    const char *text = utf8.constData();
    const qsizetype size = utf8.size();
    QByteArray mended;
    qsizetype i = 0;
    while (i < size) {
        const void *slash = std::memchr(text + i, '\\', std::size_t(size - i));
        if (!slash)
            break;
        i = static_cast<const char *>(slash) - text;
        if (i + 1 >= size || text[i + 1] != 'u') {
            i += 2; // a two-character escape such as \\ or \"
            continue;
        }
        const int unit = jsonHexUnit(text, size, i + 2);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 7 < size && text[i + 6] == '\\' && text[i + 7] == 'u') {
            const int next = jsonHexUnit(text, size, i + 8);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                i += 12; // a whole pair
                continue;
            }
        }
        if (high || low) {
            if (mended.isNull())
                mended = QByteArray(text, size);
            std::memcpy(mended.data() + i, "\\ufffd", 6);
        }
        i += unit < 0 ? 2 : 6;
    }
    return mended.isNull() ? utf8 : mended;
}

std::optional<JsonTextsApart> jsonLongTextsApart(const QByteArray &utf8)
{
    const char *const begin = utf8.constBegin();
    const char *const end = utf8.constEnd();
    JsonTextsApart out;
    const char *kept = begin; // the start of what `rest` does not hold yet
    // Most replies have no long text: the scan jumps from quote to quote.
    for (const char *p = begin; p != end; ++p) {
        p = static_cast<const char *>(std::memchr(p, '"', std::size_t(end - p)));
        if (!p)
            break;
        const char *q = p + 1;
        for (;;) {
            q = static_cast<const char *>(std::memchr(q, '"', std::size_t(end - q)));
            if (!q)
                return std::nullopt;
            // A quote after an odd run of backslashes is escaped.
            const char *run = q;
            while (run != p + 1 && run[-1] == '\\')
                --run;
            if ((q - run) % 2 == 0)
                break;
            ++q;
        }
        if (q - p - 1 > jsonApartFromBytes) {
            std::size_t size = 0;
            if (jsonReadTextInside(p + 1, end, [&size](const char *, std::size_t n) { size += n; }) != q)
                return std::nullopt;
            std::string text;
            text.reserve(size);
            jsonReadTextInside(p + 1, end, [&text](const char *s, std::size_t n) { text.append(s, n); });
            out.rest.append(kept, p + 1 - kept);
            out.texts.emplace_back(out.rest.size() + 1, std::move(text));
            kept = q;
        }
        p = q;
    }
    if (out.texts.empty())
        return std::nullopt;
    out.rest.append(kept, end - kept);
    return out;
}

namespace {
// The escape dump() writes for a character, or null for one written as it is.
const char *jsonEscapeOf(char16_t c, char (&buffer)[7])
{
    switch (c) {
    case u'"': return "\\\"";
    case u'\\': return "\\\\";
    case u'\b': return "\\b";
    case u'\f': return "\\f";
    case u'\n': return "\\n";
    case u'\r': return "\\r";
    case u'\t': return "\\t";
    default: break;
    }
    if (c >= 0x20)
        return nullptr;
    std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(c));
    return buffer;
}
} // namespace

void appendEscaped(QByteArray &out, QStringView text)
{
    char buffer[7];
    qsizetype run = 0; // where the characters written as they are begin
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char *escape = jsonEscapeOf(text[i].unicode(), buffer);
        if (!escape)
            continue;
        if (i > run)
            out += text.sliced(run, i - run).toUtf8();
        out += escape;
        run = i + 1;
    }
    if (text.size() > run)
        out += run == 0 ? text.toUtf8() : text.sliced(run).toUtf8();
}

qsizetype escapedSize(QStringView text)
{
    char buffer[7];
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (const char *escape = jsonEscapeOf(c, buffer))
            n += qsizetype(std::strlen(escape));
        else if (c < 0x80)
            n += 1;
        else if (c < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            n += 4, ++i;
        else if (QChar::isSurrogate(c))
            n += 1; // a lone half is written as '?'
        else
            n += 3;
    }
    return n;
}

} // namespace json
