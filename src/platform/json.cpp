#include "platform/json.h"

#include <cstring>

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

// The reader refuses a \u escape of a surrogate that is not one half of a pair, yet texts cut in
// the middle of an emoji (window titles, pasted text) carry them. Each such escape becomes
// \ufffd, the replacement character; the text keeps its length, so error offsets stay true.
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
} // namespace

Json parse(const QByteArray &input)
{
    const QByteArray utf8 = jsonLoneSurrogatesReplaced(input);
    if (jsonNestsTooDeep(utf8))
        throw FormatError(QStringLiteral("Nesting deeper than %1 levels").arg(maxDepth));
    try {
        return Json::parse(utf8.constBegin(), utf8.constEnd());
    } catch (const nlohmann::json::exception &e) {
        throw FormatError(utf8.isEmpty() ? QStringLiteral("Unexpected end of input")
                                         : QString::fromUtf8(e.what()));
    }
}

Json parse(const QString &text) { return parse(text.toUtf8()); }

QString dump(const Json &value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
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
        return QString::fromStdString(value.get<std::string>());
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
        return QString::fromStdString(value.get<std::string>());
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
