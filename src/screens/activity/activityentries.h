#pragma once
// The activity screen's entries, its clock and its periods, and the kept form of its two long
// lists.
#include "models/activity_summary.h"
#include "models/app_breakdown.h"
#include "models/worklog_suggestion.h"
#include "platform/jsonlists.h"
#include "platform/state.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <functional>
#include <string>
#include <utility>

namespace activity {

// The application breakdown and the work-log suggestions are kept as the text of their elements
// (json::KeptRecords) and read into records only for the rows a view paints or acts on. Beside
// each element lies a small note of the few numbers a view needs of every row to lay out and
// scale the whole list, taken while the reply is parsed (off the window's thread for a long
// reply): no view reads every record on the window's thread.
template<class Record, class Note>
class NotingTaker;

// Records kept as their text, each with its note. Copies share everything.
template<class Record, class Note>
class NotedRecords {
public:
    using Records = json::KeptRecords<Record>;

    qsizetype size() const { return m_records.size(); }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    // The whole record at `i`, read from its text (a default record out of range).
    Record at(qsizetype i) const { return m_records.at(i); }
    // The record at `i` as a row shows it: long texts cut (see KeptRecords::shown).
    Record shown(qsizetype i) const { return m_records.shown(i); }
    // The note of the element at `i` (a default note out of range).
    Note note(qsizetype i) const { return i >= 0 && i < m_notes.size() ? m_notes.at(i) : Note(); }
    const Records &records() const { return m_records; }

    typename Records::const_iterator begin() const { return m_records.begin(); }
    typename Records::const_iterator end() const { return m_records.end(); }

private:
    template<class, class>
    friend class NotingTaker;
    Records m_records;
    QList<Note> m_notes;
};

// Takes the objects of a list as json::KeepingTaker does (each read once into a record, so that
// one bad element fails the list, and kept as its text), noting each with `note`; elements that
// are not objects are left out.
template<class Record, class Note>
class NotingTaker final : public json::ListTaker {
public:
    using NoteReader = Note (*)(const Json &);

    NotingTaker(std::string key, typename json::KeptRecords<Record>::Reader read, NoteReader note)
        : ListTaker(key), m_kept(key, read), m_note(note)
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
        if (!element.is_object())
            return;
        Note note{};
        try {
            note = m_note(std::as_const(element));
        } catch (...) {
            // The record's reader fails the list on the same element.
        }
        m_notes.append(note);
        m_kept.takeAt(std::move(element), begin, end);
    }
    // The records of the list with their notes, or the failure of its first bad element.
    NotedRecords<Record, Note> records()
    {
        NotedRecords<Record, Note> out;
        out.m_records = m_kept.records();
        out.m_notes = std::move(m_notes);
        m_notes = QList<Note>();
        return out;
    }

private:
    json::KeepingTaker<Record> m_kept;
    NoteReader m_note;
    QList<Note> m_notes;
};

using AppNote = AppBreakdown::Note;
using AppBreakdownList = NotedRecords<AppBreakdown, AppNote>;
using SuggestionNote = WorklogSuggestion::Note;
using SuggestionList = NotedRecords<WorklogSuggestion, SuggestionNote>;

// The screen's one clock: the local present moment. Tests pin it; an empty function restores
// the system clock.
using Clock = std::function<QDateTime()>;
void setClock(Clock clock);
QDateTime now();

struct Period {
    QDateTime from;
    QDateTime to;
};
// The last `days` × 24 hours of elapsed time up to now.
Period lastDays(int days);
// From the local midnight that began today up to now.
Period today();

// A loaded value together with the period length it was loaded for, so that a view can tell a
// reload for another period from a reload of the same one.
struct SummaryValue {
    int days = 0;
    ActivitySummary summary;
};
struct BreakdownValue {
    int days = 0;
    AppBreakdownList apps;
};

// One target choice of the keyword dialog.
struct Opt {
    qint64 id = 0;
    QString name;
};

// The chosen period in days (7, 30 or 90); kept for the life of the process.
extern const state::StateProvider<int> rangeProvider;
// Released when no view watches them.
extern const state::FutureProvider<SummaryValue> summaryProvider;
extern const state::FutureProvider<BreakdownValue> breakdownProvider;
extern const state::FutureProvider<SuggestionList> suggestionsProvider;
// Project ids of the suggestions accepted while the screen is shown.
extern const state::StateProvider<QSet<qint64>> acceptedProvider;
// The keyword dialog's choices, loaded anew by each run of the flow.
extern const state::FutureProvider<QList<Opt>> tenantsProvider;
extern const state::FutureProvider<QList<Opt>> projectsProvider;
extern const state::FutureProvider<QList<Opt>> ticketsProvider;

// Reloads the figures of the screen: summary, suggestions and breakdown.
void refreshData(state::Container &container);

// The choice lists read from their replies (exposed for the flow and its tests).
QList<Opt> tenantOptions(const Json &list);
QList<Opt> projectOptions(const Json &reply);
QList<Opt> ticketOptions(const Json &reply);

} // namespace activity
