#pragma once
// A kept list (see KeptRecords in platform/jsonlists.h) with one small fact noted for every
// element while the reply is read: what a view needs of all its records at once (the height of a
// row, the field a filter looks at) without reading every record again on the window's thread.
#include "platform/jsonlists.h"

#include <QList>

#include <memory>
#include <string>
#include <utility>

namespace json {

// The records of a list kept as their text, and a note per record, in the same order.
template<class Record, class Note>
struct NotedRecords {
    KeptRecords<Record> records;
    QList<Note> notes;

    // Records already read, each noted by `note`.
    template<class NoteOf>
    static NotedRecords of(QList<Record> list, NoteOf note)
    {
        NotedRecords out;
        out.notes.reserve(list.size());
        for (const Record &r : std::as_const(list))
            out.notes.append(note(r));
        out.records = KeptRecords<Record>::of(std::move(list));
        return out;
    }
    qsizetype size() const { return records.size(); }
    bool isEmpty() const { return records.isEmpty(); }
    // The note of the record at `i`; a default note out of range.
    Note noteAt(qsizetype i) const { return i >= 0 && i < notes.size() ? notes.at(i) : Note(); }
};

// Keeps its list as KeepingTaker does (a bad element fails the whole list) and notes each element
// with `note`, which reads the element as the record would and must be cheap. A note that cannot
// be read is left at its default: whether the list fails is the records' to say.
template<class Record, class Note>
class NotingTaker final : public ListTaker {
public:
    using Noter = Note (*)(const Json &element);
    NotingTaker(std::string key, typename KeptRecords<Record>::Reader read, Noter note)
        : ListTaker(key), m_kept(std::move(key), read), m_note(note)
    {
    }
    void source(const QByteArray &text) override { m_kept.source(text); }
    void restart() override
    {
        m_kept.restart();
        m_notes.clear();
    }
    void expect(qsizetype elements, qsizetype textBytes) override
    {
        m_kept.expect(elements, textBytes);
        if (elements > 0 && elements <= textBytes / 2)
            m_notes.reserve(elements);
    }
    void take(Json &&element) override { takeAt(std::move(element), -1, -1); }
    void takeAt(Json &&element, qsizetype begin, qsizetype end) override
    {
        Note n{};
        try {
            n = m_note(std::as_const(element));
        } catch (...) {
        }
        m_notes.append(std::move(n));
        m_kept.takeAt(std::move(element), begin, end);
    }
    // The records and their notes, or the failure of the first bad element.
    NotedRecords<Record, Note> records()
    {
        NotedRecords<Record, Note> out;
        out.records = m_kept.records();
        out.notes = std::move(m_notes);
        m_notes = {};
        return out;
    }

private:
    KeepingTaker<Record> m_kept;
    Noter m_note;
    QList<Note> m_notes;
};

template<class Record, class Note>
std::shared_ptr<NotingTaker<Record, Note>> keepNotedRecords(std::string key, typename KeptRecords<Record>::Reader read,
                                                              Note (*note)(const Json &))
{
    return std::make_shared<NotingTaker<Record, Note>>(std::move(key), read, note);
}

} // namespace json
