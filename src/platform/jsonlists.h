#pragma once
// Long lists read element by element while their JSON text is parsed: each element is built on
// its own, handed to the list's taker (which turns it into a record, say) and dropped, so the
// whole decoded list is never in memory. The rest of the text (the object around the list, its
// totals and paging) is decoded as usual.
#include "platform/json.h"
#include "platform/jsonlisttakers.h"

#include <QList>

#include <algorithm>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace json {

// Takes the elements of one list of a JSON text, each as soon as it is whole.
class ListTaker {
public:
    // `key` names the member of the top-level object that holds the list; an empty key takes the
    // top-level list itself.
    explicit ListTaker(std::string key) : m_key(std::move(key)) {}
    virtual ~ListTaker() = default;
    ListTaker(const ListTaker &) = delete;
    ListTaker &operator=(const ListTaker &) = delete;

    const std::string &key() const { return m_key; }
    // The list begins. A later member of the same name replaces an earlier one, as it does in the
    // decoded value: what was taken before is dropped.
    virtual void restart() = 0;
    // One element of the list, whole; must not throw.
    virtual void take(Json &&element) = 0;
    // The same, with where the element's text lies in the text told to source(): from `begin` up
    // to `end` (both -1 when not known, as for a number or a text element).
    virtual void takeAt(Json &&element, qsizetype begin, qsizetype end)
    {
        Q_UNUSED(begin);
        Q_UNUSED(end);
        take(std::move(element));
    }
    // Before the parse: the whole text parsed (shared, not copied).
    virtual void source(const QByteArray &text) { Q_UNUSED(text); }
    // Before the parse: about how many elements the list holds (counted over the bytes of a text
    // `textBytes` long, which may yet prove malformed), to make room for them at once.
    virtual void expect(qsizetype elements, qsizetype textBytes)
    {
        Q_UNUSED(elements);
        Q_UNUSED(textBytes);
    }

private:
    std::string m_key;
};

// Takes a list only to drop it: a member whose shape is checked but whose elements are not kept.
class DroppingTaker final : public ListTaker {
public:
    using ListTaker::ListTaker;
    void restart() override {}
    void take(Json &&) override {}
};

// What a list does with an element that is not an object: hands it to the reader like any other
// (which decides whether it fails), or leaves it out.
enum class NonObjects { Read, Skip };

// Reads every element of its list into a record with `read`, in order. One failing element fails
// the whole list, as json::mapList does, but only when the records are asked for: the text is
// read to its end first, so a malformed text still fails as malformed.
template<class Record>
class RecordTaker final : public ListTaker {
public:
    RecordTaker(std::string key, std::function<Record(const Json &)> read, NonObjects others = NonObjects::Read)
        : ListTaker(std::move(key)), m_read(std::move(read)), m_others(others)
    {
    }
    void restart() override
    {
        m_records.clear(); // keeps the room made
        m_error = nullptr;
    }
    // Growing a long list of records step by step would hold the old and the new room at once at
    // each step; the room is made once instead, as long as the count is one the text can hold
    // (a hostile count gets no room made, and the list grows as it would have).
    void expect(qsizetype elements, qsizetype textBytes) override
    {
        if (elements > 0 && elements <= textBytes / 2 && double(elements) * double(sizeof(Record)) <= 8.0 * double(textBytes))
            m_records.reserve(elements);
    }
    void take(Json &&element) override
    {
        if (m_error || (m_others == NonObjects::Skip && !element.is_object()))
            return;
        try {
            m_records.append(m_read(std::as_const(element)));
        } catch (...) {
            m_error = std::current_exception();
            m_records = QList<Record>();
        }
    }
    // The records of the list, or the failure of its first bad element.
    QList<Record> records()
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return std::move(m_records);
    }

private:
    std::function<Record(const Json &)> m_read;
    NonObjects m_others;
    QList<Record> m_records;
    std::exception_ptr m_error;
};

template<class Record>
class KeptRecords;
template<class Record, qsizetype Kept>
class RecentlyShown;
template<class Record>
class KeepingTaker;

// A record as a list shows it: read from its text with every very long text cut and ended with
// "…" (a line or two of a card shows far less). It is for painting and measuring a row only, and
// is a type of its own so that nothing that saves or acts on a record (a form, an action) can be
// handed one: those read the whole record (KeptRecords::read).
template<class Record>
class ShownRecord {
public:
    const Record *operator->() const { return &m_record; }
    // The record with its long texts cut, for a view that paints or measures it.
    const Record &cut() const { return m_record; }

private:
    template<class>
    friend class KeptRecords;
    template<class, qsizetype>
    friend class RecentlyShown;
    template<class>
    friend class KeepingTaker;
    explicit ShownRecord(Record record) : m_record(std::move(record)) {}
    Record m_record;
};

// The records of a list kept as the text of their elements, each read into a record only when it
// is asked for: a long list costs about its text, not its records. The text is shared with the
// reply it was parsed from (or, where the list was a small part of its reply, copied out on its
// own). Copies share everything. Nothing here hands out a record that could be mistaken for the
// list's own: every record is a fresh copy, read by a function that says so, and there is no
// subscript and no iterator.
template<class Record>
class KeptRecords {
public:
    using Reader = Record (*)(const Json &);

    KeptRecords() = default;
    // Records already read, kept as they are.
    static KeptRecords of(QList<Record> records)
    {
        KeptRecords out;
        out.m_records = std::move(records);
        return out;
    }

    qsizetype size() const { return m_records.isEmpty() ? m_spans.size() : m_records.size(); }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    // A fresh copy of the whole record at `i`, read from its text. Throws FormatError for a row
    // out of range, and the reader's own error (TypeError, FormatError) for a text that does not
    // read: never a default record.
    Record read(qsizetype i) const
    {
        if (i < 0 || i >= size())
            throw FormatError(QStringLiteral("No record at row %1 of a list of %2").arg(i).arg(size()));
        if (!m_records.isEmpty())
            return m_records.at(i);
        return m_read(json::parse(spanText(i)));
    }
    // Fresh copies of every record, in order: each read whole (a long list costs its records
    // again); throws as read() does.
    QList<Record> readAll() const
    {
        if (!m_records.isEmpty())
            return m_records;
        QList<Record> out;
        out.reserve(size());
        for (qsizetype i = 0; i < size(); ++i)
            out.append(read(i));
        return out;
    }
    // The same, or none for a row out of range or a text that does not read.
    std::optional<Record> tryRead(qsizetype i) const noexcept
    {
        try {
            return read(i);
        } catch (...) {
            return std::nullopt;
        }
    }
    // The record at `i` as a list shows it: for a long element, read once when it came, with
    // every text longer than `shownTextBytes` cut there and ended with "…"; else read(i). Throws
    // as read() does.
    ShownRecord<Record> shown(qsizetype i) const
    {
        const auto it = std::lower_bound(m_shown.cbegin(), m_shown.cend(), i,
                                         [](const std::pair<qsizetype, ShownRecord<Record>> &e, qsizetype at) { return e.first < at; });
        if (it != m_shown.cend() && it->first == i)
            return it->second;
        return ShownRecord<Record>(read(i));
    }
    // The same, or none (as tryRead).
    std::optional<ShownRecord<Record>> tryShown(qsizetype i) const noexcept
    {
        try {
            return shown(i);
        } catch (...) {
            return std::nullopt;
        }
    }
    // Elements of more bytes than this keep a shown form, and texts are cut in it to this.
    static constexpr qsizetype shownFromBytes = 8 * 1024;
    static constexpr qsizetype shownTextBytes = 2000;
    // A copy of the text of the element at `i` as the reply had it (empty out of range); it
    // holds its own bytes.
    QByteArray elementText(qsizetype i) const
    {
        const QByteArray view = spanText(i);
        return QByteArray(view.constData(), view.size());
    }
    // Whether `other` holds the same records: element texts byte for byte (records read already
    // are compared as records).
    bool sameElements(const KeptRecords &other) const
    {
        if (size() != other.size())
            return false;
        if (!m_records.isEmpty() || !other.m_records.isEmpty()) {
            for (qsizetype i = 0; i < size(); ++i) {
                const std::optional<Record> mine = tryRead(i);
                const std::optional<Record> theirs = other.tryRead(i);
                if (!mine || !theirs || !(*mine == *theirs))
                    return false;
            }
            return true;
        }
        for (qsizetype i = 0; i < size(); ++i)
            if (spanText(i) != other.spanText(i))
                return false;
        return true;
    }
    // Bytes held by the kept text (shared with others holding the same reply).
    qsizetype textBytes() const { return m_text.size(); }
    // The records at `rows` of this list, in that order (a row out of range is left out): what a
    // filter keeps of the list, sharing its text and reading nothing.
    KeptRecords picked(const QList<qsizetype> &rows) const
    {
        KeptRecords out;
        out.m_read = m_read;
        if (!m_records.isEmpty()) {
            out.m_records.reserve(rows.size());
            for (qsizetype r : rows)
                if (r >= 0 && r < m_records.size())
                    out.m_records.append(m_records.at(r));
            return out;
        }
        out.m_text = m_text;
        out.m_spans.reserve(rows.size());
        for (qsizetype r : rows) {
            if (r < 0 || r >= m_spans.size())
                continue;
            const auto it = std::lower_bound(m_shown.cbegin(), m_shown.cend(), r,
                                             [](const std::pair<qsizetype, ShownRecord<Record>> &e, qsizetype at) { return e.first < at; });
            if (it != m_shown.cend() && it->first == r)
                out.m_shown.append({out.m_spans.size(), it->second});
            out.m_spans.append(m_spans.at(r));
        }
        return out;
    }

private:
    template<class>
    friend class KeepingTaker;
    struct KeptSpan {
        quint32 offset = 0;
        quint32 length = 0;
    };
    // The text of the element at `i`, not copied: valid while this list is.
    QByteArray spanText(qsizetype i) const
    {
        if (i < 0 || i >= m_spans.size())
            return QByteArray();
        const KeptSpan &s = m_spans.at(i);
        return QByteArray::fromRawData(m_text.constData() + s.offset, qsizetype(s.length));
    }
    QByteArray m_text;
    QList<KeptSpan> m_spans;
    QList<Record> m_records;
    QList<std::pair<qsizetype, ShownRecord<Record>>> m_shown; // by index, in order
    Reader m_read = nullptr;
};

// The records a view read last from a KeptRecords, by row: a card list paints, measures and
// answers the pointer for the same few rows many times over, and reads each only once while it
// is among the last `Kept` read (about two screens of cards).
template<class Record, qsizetype Kept = 48>
class RecentlyShown {
public:
    // The shown form of the record at `row` of `list`. A row that cannot be read (out of range)
    // shows blank: a view paints it, while whatever acts on a row reads it whole and fails.
    const ShownRecord<Record> &get(const KeptRecords<Record> &list, int row) const
    {
        for (qsizetype i = m_read.size() - 1; i >= 0; --i)
            if (m_read.at(i).first == row)
                return m_read.at(i).second;
        try {
            ShownRecord<Record> shown = list.shown(row);
            if (m_read.size() >= Kept)
                m_read.removeFirst();
            m_read.append({row, std::move(shown)});
            return m_read.last().second;
        } catch (...) {
            static const ShownRecord<Record> blank{Record()};
            return blank;
        }
    }
    void clear() { m_read.clear(); }

private:
    mutable QList<std::pair<int, ShownRecord<Record>>> m_read;
};

// A copy of `value` whose texts longer than `bytes` are cut there (at a character's start) and
// end with "…".
Json cutTexts(const Json &value, qsizetype bytes);

// Reads every element of its list into a record with `read`, to fail the list on a bad one as
// RecordTaker does, and keeps the element's text instead of the record (see KeptRecords).
template<class Record>
class KeepingTaker final : public ListTaker {
public:
    KeepingTaker(std::string key, typename KeptRecords<Record>::Reader read) : ListTaker(std::move(key)), m_read(read) {}
    void source(const QByteArray &text) override { m_text = text; }
    void restart() override
    {
        m_spans.clear();
        m_own.clear();
        m_inOwn.clear();
        m_shown.clear();
        m_error = nullptr;
    }
    void expect(qsizetype elements, qsizetype textBytes) override
    {
        if (elements > 0 && elements <= textBytes / 2)
            m_spans.reserve(elements);
    }
    void take(Json &&element) override { takeAt(std::move(element), -1, -1); }
    void takeAt(Json &&element, qsizetype begin, qsizetype end) override
    {
        if (m_error)
            return;
        try {
            (void)m_read(std::as_const(element));
            if (begin >= 0 && end - begin > KeptRecords<Record>::shownFromBytes)
                keepShown(element);
            if (begin >= 0 && end > begin && end <= m_text.size() && end <= qsizetype(spanLimit)) {
                m_spans.append({quint32(begin), quint32(end - begin)});
                m_inOwn.append(false);
            } else {
                // Where it lies is not known: its compact text, on its own.
                const std::string text = element.dump(-1, ' ', false, Json::error_handler_t::replace);
                if (m_own.size() + qsizetype(text.size()) > qsizetype(spanLimit))
                    throw FormatError(QStringLiteral("List too long"));
                m_spans.append({quint32(m_own.size()), quint32(text.size())});
                m_inOwn.append(true);
                m_own.append(text.data(), qsizetype(text.size()));
            }
        } catch (...) {
            m_error = std::current_exception();
            m_spans = {};
            m_own = {};
            m_inOwn = {};
            m_shown = {};
        }
    }
    // The records of the list, or the failure of its first bad element.
    KeptRecords<Record> records()
    {
        if (m_error)
            std::rethrow_exception(m_error);
        KeptRecords<Record> out;
        out.m_read = m_read;
        out.m_shown = std::move(m_shown);
        qsizetype kept = 0;
        bool anyOwn = false;
        for (qsizetype i = 0; i < m_spans.size(); ++i) {
            kept += m_spans.at(i).length;
            anyOwn = anyOwn || m_inOwn.at(i);
        }
        if (!anyOwn && kept * 4 >= m_text.size()) {
            out.m_text = m_text;
            out.m_spans = std::move(m_spans);
        } else {
            // The list is a small part of the text (or some of it is kept apart): its elements
            // are copied out, so that the rest of the text is let go. (Two lists of about half
            // the text each, as the dashboard's, both share it.)
            QByteArray text;
            text.reserve(kept);
            out.m_spans.reserve(m_spans.size());
            for (qsizetype i = 0; i < m_spans.size(); ++i) {
                const auto &s = m_spans.at(i);
                const char *from = (m_inOwn.at(i) ? m_own.constData() : m_text.constData()) + s.offset;
                out.m_spans.append({quint32(text.size()), s.length});
                text.append(from, qsizetype(s.length));
            }
            out.m_text = std::move(text);
        }
        m_spans = {};
        m_own = {};
        m_inOwn = {};
        m_text = QByteArray();
        return out;
    }

private:
    void keepShown(const Json &element)
    {
        try {
            m_shown.append({m_spans.size(), ShownRecord<Record>(m_read(cutTexts(element, KeptRecords<Record>::shownTextBytes)))});
        } catch (...) {
            // A text that reads only whole (none the records have) is read whole when shown.
        }
    }
    static constexpr quint32 spanLimit = 0x7fffffffu;
    typename KeptRecords<Record>::Reader m_read;
    QByteArray m_text;
    QByteArray m_own;
    QList<typename KeptRecords<Record>::KeptSpan> m_spans;
    QList<bool> m_inOwn;
    QList<std::pair<qsizetype, ShownRecord<Record>>> m_shown;
    std::exception_ptr m_error;
};

template<class Record>
std::shared_ptr<KeepingTaker<Record>> keepRecords(std::string key, typename KeptRecords<Record>::Reader read)
{
    return std::make_shared<KeepingTaker<Record>>(std::move(key), read);
}

template<class Record>
std::shared_ptr<RecordTaker<Record>> takeRecords(std::string key, std::function<Record(const Json &)> read,
                                                 NonObjects others = NonObjects::Read)
{
    return std::make_shared<RecordTaker<Record>>(std::move(key), std::move(read), others);
}

// Parses as json::parse does, with the same limits and errors, but hands each element of every
// taken list to its taker instead of building it into the value: there the list stays empty. A
// list is taken only where it is one (a member of another type is decoded as usual).
Json parseTaking(const QByteArray &utf8, const ListTakers &takers);

} // namespace json
