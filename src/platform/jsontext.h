#pragma once
// JSON as text, beneath the parser: what is mended in a text before it is parsed, and its long
// strings read apart from it (jsontext.cpp also holds the writer of escaped texts).
#include <QByteArray>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace json {

// The reader refuses a \u escape of a surrogate that is not one half of a pair, yet texts cut in
// the middle of an emoji (window titles, pasted text) carry them. Each such escape becomes
// \ufffd, the replacement character; the text keeps its length, so error offsets stay true.
QByteArray jsonLoneSurrogatesReplaced(const QByteArray &utf8);

// A JSON text whose long strings are read apart from it: the parser's reader grows its buffer
// for a string step by step, to about twice the string, and keeps a second copy of the text as
// written, where a string read here is held once, at its exact size.
struct JsonTextsApart {
    QByteArray rest; // the text with those strings emptied
    // Each string, by the offset in `rest` just past its closing quote, in order.
    std::vector<std::pair<qsizetype, std::string>> texts;
};

// The text with its long strings (keys included) read apart; none where it has none, or where
// one of them is not a string the parser takes (it is then left to the parser to refuse).
std::optional<JsonTextsApart> jsonLongTextsApart(const QByteArray &utf8);

} // namespace json
