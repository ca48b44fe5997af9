#include "platform/json.h"
#include "platform/jsonlists.h"
#include "platform/jsontext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <ostream>
#include <streambuf>
#include <vector>

namespace json {

namespace {
QString keyName(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }

const Json *member(const Json &obj, std::string_view key)
{
    const Json &o = asObject(obj);
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

[[noreturn]] void wrongType(const Json &value, std::string_view key, const char *expected)
{
    throw TypeError(QStringLiteral("type '%1' is not a subtype of type '%2' of '%3'")
                        .arg(typeName(value), QLatin1String(expected), keyName(key)));
}
// Whether arrays and objects nest deeper than maxDepth anywhere in the text; brackets inside
// strings do not count. Malformed text is left to the parser.
bool jsonNestsTooDeep(const QByteArray &utf8)
{
    int depth = 0;
    bool inString = false;
    for (const char *p = utf8.constBegin(), *end = utf8.constEnd(); p != end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\') {
                if (++p == end)
                    break;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}
} // namespace


Json parse(const QString &text) { return parse(text.toUtf8()); }

namespace {

// Builds one value from parse events, as the library's own reader does: a member named twice
// keeps the later value, in the earlier one's place.
//
// An object's members are gathered apart and put into it, with its room made first, when it
// closes: the object keeps them in a vector whose pairs have a constant key, which it copies
// rather than moves when it grows, so that a long text read early in an object would otherwise be
// copied whole once or twice more as the members after it arrive.
class JsonValueBuilder {
public:
    explicit JsonValueBuilder(Json &root) : m_root(root) {}
    std::size_t depth() const { return m_open.size(); }
    // Puts `value` where the text has it; returns where it now lies.
    Json *place(Json &&value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json *container = m_open.back();
        if (container->is_array()) {
            auto &items = container->get_ref<Json::array_t &>();
            items.push_back(std::move(value));
            return &items.back();
        }
        *m_member = std::move(value);
        return m_member;
    }
    void open(Json &&container)
    {
        const bool object = container.is_object();
        m_open.push_back(place(std::move(container)));
        if (object)
            m_members.emplace_back();
    }
    void key(const std::string &name)
    {
        auto &members = m_members.back();
        members.emplace_back(name, Json());
        m_member = &members.back().second;
    }
    void close()
    {
        Json *container = m_open.back();
        m_open.pop_back();
        if (!container->is_object())
            return;
        auto &members = m_members.back();
        auto &object = container->get_ref<Json::object_t &>();
        object.reserve(members.size());
        for (auto &[name, value] : members)
            object[name] = std::move(value);
        m_members.pop_back();
    }

private:
    Json &m_root;
    std::vector<Json *> m_open;
    // The members read so far of each open object, innermost last.
    std::vector<std::vector<std::pair<std::string, Json>>> m_members;
    Json *m_member = nullptr;
};

// Parse events into a value, except for the elements of the taken lists: each is built on its own
// and handed to its list's taker as soon as it is whole.
class JsonListSplitter {
public:
    // `read` points just past the last character the parser has read of the text at `text`.
    JsonListSplitter(Json &root, const ListTakers &takers, const char *text, const char *const *read)
        : m_rest(root), m_element(m_elementValue), m_takers(takers), m_text(text), m_read(read)
    {
    }

    bool null() { return value(Json(nullptr)); }
    bool boolean(bool b) { return value(Json(b)); }
    bool number_integer(Json::number_integer_t n) { return value(Json(n)); }
    bool number_unsigned(Json::number_unsigned_t n) { return value(Json(n)); }
    bool number_float(Json::number_float_t n, const std::string &) { return value(Json(n)); }
    bool string(std::string &s)
    {
        takeLongText(s);
        return value(Json(std::move(s)));
    }
    bool binary(Json::binary_t &b) { return value(Json(Json::binary_t(std::move(b)))); }
    bool start_object(std::size_t) { return open(Json::object(), false); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array(), true); }
    bool end_array() { return close(); }
    bool key(std::string &name)
    {
        takeLongText(name);
        if (m_list) {
            m_element.key(name);
            return true;
        }
        m_rest.key(name);
        m_pending = m_rest.depth() == 1 && !name.empty() ? takerFor(name) : nullptr;
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e)
    {
        m_error = QString::fromUtf8(e.what());
        return false;
    }
    const QString &error() const { return m_error; }
    // Texts read apart from the parsed text (emptied in it), by the offset just past their
    // closing quote there, in order: each takes the place of the empty text the parser reads.
    void readApart(std::vector<std::pair<qsizetype, std::string>> *texts) { m_apart = texts; }

private:
    void takeLongText(std::string &s)
    {
        if (m_apart && m_nextApart < m_apart->size() && (*m_apart)[m_nextApart].first == *m_read - m_text)
            s = std::move((*m_apart)[m_nextApart++].second);
    }
    ListTaker *takerFor(const std::string &key) const
    {
        for (const auto &t : m_takers)
            if (t && t->key() == key)
                return t.get();
        return nullptr;
    }
    bool value(Json &&v)
    {
        if (m_list) {
            if (m_element.depth() > 0)
                m_element.place(std::move(v));
            else
                m_list->takeAt(std::move(v), -1, -1);
            return true;
        }
        m_pending = nullptr;
        m_rest.place(std::move(v));
        return true;
    }
    bool open(Json &&container, bool isList)
    {
        if (m_list) {
            // An element's bracket was the last character read.
            if (m_element.depth() == 0)
                m_elementBegin = *m_read - m_text - 1;
            m_element.open(std::move(container));
            return true;
        }
        ListTaker *taker = nullptr;
        if (isList)
            taker = m_rest.depth() == 0 ? takerFor(std::string()) : m_pending;
        m_pending = nullptr;
        if (!taker) {
            m_rest.open(std::move(container));
            return true;
        }
        // The list stays empty in the value; its elements go to the taker.
        m_rest.place(Json::array());
        m_list = taker;
        m_list->restart();
        return true;
    }
    bool close()
    {
        if (!m_list) {
            m_rest.close();
            return true;
        }
        if (m_element.depth() == 0) { // the end of the taken list itself
            m_list = nullptr;
            return true;
        }
        m_element.close();
        if (m_element.depth() == 0) {
            // So was its closing one.
            m_list->takeAt(std::move(m_elementValue), m_elementBegin, *m_read - m_text);
            m_elementValue = Json();
        }
        return true;
    }

    JsonValueBuilder m_rest;
    Json m_elementValue;
    JsonValueBuilder m_element;
    const ListTakers &m_takers;
    ListTaker *m_pending = nullptr; // the taker of the member whose value comes next
    ListTaker *m_list = nullptr;    // the taker of the list being read
    QString m_error;
    const char *m_text;
    const char *const *m_read;
    qsizetype m_elementBegin = -1;
    std::vector<std::pair<qsizetype, std::string>> *m_apart = nullptr;
    std::size_t m_nextApart = 0;
};

// Reads the text a character at a time, as the parser asks, and notes how far it has read: the
// parse events then know where in the text they are.
struct JsonReadingCursor {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = const char &;

    const char *at = nullptr;
    const char **read = nullptr;

    reference operator*() const { return *at; }
    JsonReadingCursor &operator++()
    {
        *read = ++at;
        return *this;
    }
    JsonReadingCursor operator++(int)
    {
        JsonReadingCursor before = *this;
        ++*this;
        return before;
    }
    bool operator==(const JsonReadingCursor &other) const { return at == other.at; }
};

} // namespace

namespace {

ListTaker *jsonTakerFor(const ListTakers &takers, std::string_view key)
{
    for (const auto &t : takers)
        if (t && t->key() == key)
            return t.get();
    return nullptr;
}

bool jsonIsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Tells each taker about how many elements its list holds, counted over the bytes (outside
// strings) before the text is parsed: the commas at the list's own level. A key written with
// escapes is not recognised and malformed text may give a wrong count; the count is a hint only.
void jsonTellListSizes(const QByteArray &utf8, const ListTakers &takers)
{
    std::vector<std::pair<ListTaker *, qsizetype>> counts;
    int depth = 0;
    bool inString = false, topIsObject = false, keyRead = false, afterColon = false;
    const char *stringStart = nullptr;
    std::string_view key;
    ListTaker *counting = nullptr;
    int listDepth = 0;
    qsizetype commas = 0;
    bool anyElement = false;
    for (const char *p = utf8.constBegin(), *end = utf8.constEnd(); p != end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\') {
                if (++p == end)
                    break;
            } else if (c == '"') {
                inString = false;
                if (depth == 1 && topIsObject && !counting) {
                    key = std::string_view(stringStart, std::size_t(p - stringStart));
                    keyRead = true;
                }
            }
            continue;
        }
        if (jsonIsSpace(c))
            continue;
        if (counting && depth == listDepth && c != ',' && c != ']')
            anyElement = true;
        if (c == ':' && keyRead) {
            keyRead = false;
            afterColon = true;
            continue;
        }
        const bool valueOfKey = afterColon;
        keyRead = afterColon = false;
        switch (c) {
        case '"':
            inString = true;
            stringStart = p + 1;
            break;
        case '[':
        case '{':
            if (depth == 0) {
                topIsObject = c == '{';
                if (c == '[')
                    counting = jsonTakerFor(takers, std::string_view());
            } else if (c == '[' && depth == 1 && valueOfKey && !counting && !key.empty()) {
                counting = jsonTakerFor(takers, key);
            }
            ++depth;
            if (counting && !listDepth) {
                listDepth = depth;
                commas = 0;
                anyElement = false;
            }
            break;
        case ']':
        case '}':
            --depth;
            if (counting && depth < listDepth) {
                const qsizetype n = anyElement ? commas + 1 : 0;
                auto it = std::find_if(counts.begin(), counts.end(), [counting](const auto &e) { return e.first == counting; });
                if (it == counts.end())
                    counts.emplace_back(counting, n);
                else
                    it->second = std::max(it->second, n);
                counting = nullptr;
                listDepth = 0;
            }
            break;
        case ',':
            if (counting && depth == listDepth)
                ++commas;
            break;
        default:
            break;
        }
    }
    for (const auto &[taker, n] : counts)
        taker->expect(n, utf8.size());
}


} // namespace

Json parseTaking(const QByteArray &input, const ListTakers &takers)
{
    const QByteArray utf8 = jsonLoneSurrogatesReplaced(input);
    if (jsonNestsTooDeep(utf8))
        throw FormatError(QStringLiteral("Nesting deeper than %1 levels").arg(maxDepth));
    if (utf8.isEmpty())
        throw FormatError(QStringLiteral("Unexpected end of input"));
    if (!takers.empty())
        jsonTellListSizes(utf8, takers);
    for (const auto &t : takers)
        if (t)
            t->source(utf8);
    Json root;
    if (takers.empty()) {
        // Its long texts read apart, where it has any; should the rest not parse, the whole text
        // is parsed again so that the error says where in it the fault lies.
        if (std::optional<JsonTextsApart> apart = jsonLongTextsApart(utf8)) {
            const char *read = apart->rest.constBegin();
            JsonListSplitter splitter(root, takers, apart->rest.constBegin(), &read);
            splitter.readApart(&apart->texts);
            const JsonReadingCursor first{apart->rest.constBegin(), &read};
            const JsonReadingCursor last{apart->rest.constEnd(), &read};
            if (Json::sax_parse(first, last, &splitter))
                return root;
            root = Json();
        }
    }
    const char *read = utf8.constBegin();
    JsonListSplitter splitter(root, takers, utf8.constBegin(), &read);
    // Only a taken list asks where in the text its elements lie: without one the text is read
    // as plain characters, which is quicker.
    bool parsed = false;
    if (takers.empty()) {
        parsed = Json::sax_parse(utf8.constBegin(), utf8.constEnd(), &splitter);
    } else {
        const JsonReadingCursor first{utf8.constBegin(), &read};
        const JsonReadingCursor last{utf8.constEnd(), &read};
        parsed = Json::sax_parse(first, last, &splitter);
    }
    if (!parsed)
        throw FormatError(splitter.error());
    return root;
}

// Built from the parse events rather than by the library's own reader, which copies every text
// out of its scanning buffer: a long text was held twice over until the parse ended.
Json parse(const QByteArray &input)
{
    try {
        return parseTaking(input, {});
    } catch (const nlohmann::json::exception &e) {
        throw FormatError(QString::fromUtf8(e.what()));
    }
}

Json cutTexts(const Json &value, qsizetype bytes)
{
    if (value.is_string()) {
        const std::string &text = value.get_ref<const std::string &>();
        if (qsizetype(text.size()) <= bytes)
            return value;
        std::size_t at = std::size_t(std::max<qsizetype>(0, bytes));
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            --at;
        return Json(text.substr(0, at) + "\xE2\x80\xA6");
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json &e : value)
            out.push_back(cutTexts(e, bytes));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.key()] = cutTexts(it.value(), bytes);
        return out;
    }
    return value;
}

QString dump(const Json &value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

namespace {
// Appends what a stream writes to a byte array.
class JsonBytesSink : public std::streambuf {
public:
    explicit JsonBytesSink(QByteArray &out) : m_out(out) {}

protected:
    std::streamsize xsputn(const char *s, std::streamsize n) override
    {
        m_out.append(s, qsizetype(n));
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            m_out.append(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

private:
    QByteArray &m_out;
};
} // namespace

QByteArray dumpUtf8(const Json &value)
{
    QByteArray out;
    JsonBytesSink sink(out);
    std::ostream stream(&sink);
    // What the writer throws (text that is not UTF-8, no memory) reaches the caller.
    stream.exceptions(std::ios::badbit | std::ios::failbit);
    stream << value;
    return out;
}

void dropLongTexts(QByteArray &utf8, qsizetype longerThan)
{
    char *const begin = utf8.data();
    const char *const end = begin + utf8.size();
    char *out = begin;
    for (const char *p = begin; p != end;) {
        const char c = *p;
        *out++ = *p++;
        if (c != '"')
            continue;
        // A string: find its closing quote, passing over escapes.
        const char *q = p;
        while (q != end && *q != '"')
            q += (*q == '\\' && q + 1 != end) ? 2 : 1;
        if (q == end || q - p <= longerThan)
            out = std::copy(p, q, out);
        p = q;
        if (p != end)
            *out++ = *p++; // the closing quote
    }
    utf8.truncate(out - begin);
}


std::string toStd(const QString &s)
{
    // Encoded a slice at a time (never between the halves of a surrogate pair, so the bytes are
    // those of the whole text's encoding): a long text is not held a third time as a byte array
    // on its way into the string.
    constexpr qsizetype slice = 64 * 1024;
    if (s.size() <= slice)
        return s.toStdString();
    std::string out;
    out.reserve(std::size_t(s.size()));
    for (qsizetype at = 0; at < s.size();) {
        qsizetype n = std::min(slice, s.size() - at);
        if (at + n < s.size() && s.at(at + n - 1).isHighSurrogate())
            ++n;
        const QByteArray part = QStringView(s).sliced(at, n).toUtf8();
        out.append(part.constData(), std::size_t(part.size()));
        at += n;
    }
    return out;
}

QString pretty(const Json &value)
{
    return QString::fromStdString(value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

QString typeName(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null: return QStringLiteral("Null");
    case Json::value_t::boolean: return QStringLiteral("bool");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return QStringLiteral("int");
    case Json::value_t::number_float: return QStringLiteral("double");
    case Json::value_t::string: return QStringLiteral("String");
    case Json::value_t::array: return QStringLiteral("List");
    case Json::value_t::object: return QStringLiteral("Map");
    default: return QStringLiteral("unknown");
    }
}

QString textForm(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return dump(value);
}

const Json &asObject(const Json &value, std::string_view what)
{
    if (!value.is_object())
        wrongType(value, what, "Map");
    return value;
}

const Json &asList(const Json &value, std::string_view what)
{
    if (!value.is_array())
        wrongType(value, what, "List");
    return value;
}

qint64 toInt(const Json &value, std::string_view what)
{
    if (value.is_number_integer())
        return value.is_number_unsigned() ? qint64(value.get<quint64>()) : value.get<qint64>();
    wrongType(value, what, "int");
}

QString toString(const Json &value, std::string_view what)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    wrongType(value, what, "String");
}

qint64 reqInt(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v)
        wrongType(Json(), key, "int");
    return toInt(*v, key);
}

std::optional<qint64> optInt(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v || v->is_null())
        return std::nullopt;
    return toInt(*v, key);
}

QString reqString(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v)
        wrongType(Json(), key, "String");
    return toString(*v, key);
}

std::optional<QString> optString(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v || v->is_null())
        return std::nullopt;
    return toString(*v, key);
}

bool reqBool(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v || !v->is_boolean())
        wrongType(v ? *v : Json(), key, "bool");
    return v->get<bool>();
}

std::optional<bool> optBool(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_boolean())
        wrongType(*v, key, "bool");
    return v->get<bool>();
}

double reqNumber(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v || !v->is_number())
        wrongType(v ? *v : Json(), key, "num");
    return v->get<double>();
}

std::optional<double> optNumber(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_number())
        wrongType(*v, key, "num");
    return v->get<double>();
}

std::optional<double> optDecimal(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    if (v->is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(v->get<std::string>()).trimmed().toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    wrongType(*v, key, "num");
}

const Json *optList(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v || v->is_null())
        return nullptr;
    if (!v->is_array())
        wrongType(*v, key, "List");
    return v;
}

const Json *optObject(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v || v->is_null())
        return nullptr;
    if (!v->is_object())
        wrongType(*v, key, "Map");
    return v;
}

} // namespace json
