#pragma once
// Long lists read element by element while their JSON text is parsed: each element is built on
// its own, handed to the list's taker (which turns it into a record, say) and dropped, so the
// whole decoded list is never in memory. The rest of the text (the object around the list, its
// totals and paging) is decoded as usual.
#include "platform/json.h"
#include "platform/jsonlisttakers.h"

#include <QList>

#include <exception>
#include <functional>
#include <memory>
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
