#pragma once
// A kept list (see KeptRecords in platform/jsonlists.h) with one small fact noted for every
// element while the reply is read (off the window's thread for a long reply): what a view needs
// of all its records at once (the height of a row, the scale of a chart, the field a filter
// looks at) without reading every record again on the window's thread.
#include "platform/jsonlists.h"

#include <QList>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace json {

template<class Record, class Note>
class NotingTaker;

// The records of a list kept as their text, and a note per record, in the same order. Copies
// share everything. As with KeptRecords, records are read by name, never by subscript.
template<class Record, class Note>
class NotedRecords {
public:
    using Records = KeptRecords<Record>;

    // Records already read, each noted by `note`.
    template<class NoteOf>
    static NotedRecords of(QList<Record> list, NoteOf note)
    {
        NotedRecords out;
        out.m_notes.reserve(list.size());
        for (const Record &r : std::as_const(list))
            out.m_notes.append(note(r));
        out.m_records = Records::of(std::move(list));
        return out;
    }

    qsizetype size() const { return m_records.size(); }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    // A fresh copy of the whole record at `i`, read from its text; throws as KeptRecords::read.
    Record read(qsizetype i) const { return m_records.read(i); }
    QList<Record> readAll() const { return m_records.readAll(); }
    // The same, or none (see KeptRecords::tryRead).
    std::optional<Record> tryRead(qsizetype i) const noexcept { return m_records.tryRead(i); }
    // The record at `i` as a row shows it: long texts cut (see KeptRecords::shown).
    ShownRecord<Record> shown(qsizetype i) const { return m_records.shown(i); }
    // The note of the record at `i` (a default note out of range).
    Note note(qsizetype i) const { return i >= 0 && i < m_notes.size() ? m_notes.at(i) : Note(); }
    const Records &records() const { return m_records; }
    const QList<Note> &notes() const { return m_notes; }
    // The records at `rows` with their notes, in that order (see KeptRecords::picked).
    NotedRecords picked(const QList<qsizetype> &rows) const
    {
        NotedRecords out;
        out.m_records = m_records.picked(rows);
        out.m_notes.reserve(out.m_records.size());
        for (qsizetype r : rows)
            if (r >= 0 && r < size())
                out.m_notes.append(note(r));
        return out;
    }

private:
    template<class, class>
    friend class NotingTaker;
    Records m_records;
    QList<Note> m_notes;
};

// Keeps its list as KeepingTaker does (each element read once into a record, so that one bad
// element fails the whole list, and kept as its text) and notes each element with `note`, which
// reads the element as the record would and must be cheap. A note that cannot be read is left at
// its default: whether the list fails is the records' to say. With NonObjects::Skip, elements
// that are not objects are left out.
template<class Record, class Note>
class NotingTaker final : public ListTaker {
public:
    using Noter = Note (*)(const Json &element);

    NotingTaker(std::string key, typename KeptRecords<Record>::Reader read, Noter note,
                NonObjects others = NonObjects::Read)
        : ListTaker(key), m_kept(std::move(key), read), m_note(note), m_others(others)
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
        // Room for as many notes as the count says, as long as it costs no more than the text.
        if (elements > 0 && double(elements) * double(sizeof(Note)) <= double(textBytes))
            m_notes.reserve(elements);
    }
    void take(Json &&element) override { takeAt(std::move(element), -1, -1); }
    void takeAt(Json &&element, qsizetype begin, qsizetype end) override
    {
        if (m_others == NonObjects::Skip && !element.is_object())
            return;
        Note n{};
        try {
            n = m_note(std::as_const(element));
        } catch (...) {
            // The record's reader fails the list on the same element.
        }
        m_notes.append(std::move(n));
        m_kept.takeAt(std::move(element), begin, end);
    }
    // The records and their notes, or the failure of the first bad element.
    NotedRecords<Record, Note> records()
    {
        NotedRecords<Record, Note> out;
        out.m_records = m_kept.records();
        out.m_notes = std::move(m_notes);
        m_notes = QList<Note>();
        return out;
    }

private:
    KeepingTaker<Record> m_kept;
    Noter m_note;
    NonObjects m_others;
    QList<Note> m_notes;
};

template<class Record, class Note>
std::shared_ptr<NotingTaker<Record, Note>> keepNotedRecords(std::string key, typename KeptRecords<Record>::Reader read,
                                                              Note (*note)(const Json &),
                                                              NonObjects others = NonObjects::Read)
{
    return std::make_shared<NotingTaker<Record, Note>>(std::move(key), read, note, others);
}

} // namespace json
