#pragma once
// The cycle of a record list bound to one entry of the state container: the entry of the current
// key is watched (a new key ends the watch of the old one), its value is shown as loading, error
// or the records, a reload invalidates the current key only, and the add / edit / delete actions
// start from here: a form that answers yes, or a deletion asked for and gone through, reloads the
// key current at that moment. The screen keeps its key, its header, its views and its texts.
#include "core/services.h"
#include "platform/jsonlists.h"
#include "platform/jsonnotes.h"
#include "platform/state.h"
#include "widgets/recordaction.h"
#include "widgets/recordlistarea.h"
#include "widgets/statuschoicedialog.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class RecordFormDialog;

namespace recordlist {

// Shows the form and waits for its answer; a yes while `owner` is still there runs `onSaved`.
void startForm(QWidget *owner, RecordFormDialog *form, std::function<void()> onSaved);

// Asks the delete question (`title`, `message`); only yes runs the request, and a deletion that
// went through while `owner` is still there runs `onDeleted`. A failure shows "Error: " and its text.
void startDelete(QWidget *owner, const QString &title, const QString &message, recordaction::Request request,
                 std::function<void()> onDeleted);

// Asks for a new status among `choices` (`current` marked); a different one is sent as
// {"status": value} through `update`, and a change that went through while `owner` is still there
// runs `onChanged`. A failure shows "Error: " and its text.
void startStatusChange(QWidget *owner, QList<StatusChoice> choices, const QString &current,
                       std::function<QCoro::Task<Json>(const Json &body)> update, std::function<void()> onChanged);

// The key of a searched list: the query as typed and the tenant filter.
struct SearchKey {
    QString query;
    std::optional<qint64> tenantId;

    // Takes `text` as the query, shown in `field` too; false when it is the query already.
    bool takeQuery(const QString &text, QLineEdit *field)
    {
        if (text == query)
            return false;
        query = text;
        if (field->text() != text)
            field->setText(text);
        return true;
    }
};

// The record at `row` of `list`, none outside it (nor, for a kept list, when it fails to read).
template<class Record>
std::optional<Record> rowOf(const QList<Record> &list, int row)
{
    if (row < 0 || row >= list.size())
        return std::nullopt;
    return list.at(row);
}
template<class Record>
std::optional<Record> rowOf(const json::KeptRecords<Record> &list, int row)
{
    return list.tryRead(row);
}
template<class Record, class Note>
std::optional<Record> rowOf(const json::NotedRecords<Record, Note> &list, int row)
{
    return list.tryRead(row);
}

// The card of a row of `list`, made by `cardOf` when a card list asks for it. A kept list reads
// the record in the form lists show it, and keeps the few read last (the cards in view and
// around them), so that painting and measuring the same cards again reads nothing.
template<class Record>
RecordCardModel::CardReader cardReader(const json::KeptRecords<Record> &list,
                                       std::function<RecordCardData(const Record &)> cardOf)
{
    auto recent = std::make_shared<json::RecentlyShown<Record>>();
    return [list, recent, cardOf = std::move(cardOf)](int row) { return cardOf(recent->get(list, row).cut()); };
}

template<class Record>
RecordCardModel::CardReader cardReader(const QList<Record> &list, std::function<RecordCardData(const Record &)> cardOf)
{
    return [list, cardOf = std::move(cardOf)](int row) {
        return row >= 0 && row < list.size() ? cardOf(list.at(row)) : RecordCardData{};
    };
}

} // namespace recordlist

// `ListType` is a QList of records read whole or a json::KeptRecords read row by row.
template<class Record, class ListType = QList<Record>>
class RecordListCycle {
public:
    using List = ListType;
    using Value = state::AsyncValue<List>;

    // What a reloading entry shows: its value at once (the earlier records while the reload
    // runs), or nothing new until the reload ends once anything but the loading view is shown.
    enum class Refresh { Render, KeepShown };

    struct Views {
        std::function<void()> loading;
        std::function<void(const std::exception_ptr &error)> error;
        std::function<void(const List &records)> records;
    };

    explicit RecordListCycle(QWidget *owner, Refresh refresh = Refresh::Render)
        : m_owner(owner), m_container(Services::instance().container()), m_refresh(refresh)
    {
    }
    RecordListCycle(const RecordListCycle &) = delete;
    RecordListCycle &operator=(const RecordListCycle &) = delete;

    void setViews(Views views) { m_views = std::move(views); }
    // Learns the records before each view shows them (none for the loading and the error view).
    void setOnRecords(std::function<void(const List &records)> onRecords) { m_onRecords = std::move(onRecords); }

    // Shows the records in a record list area as cards (`cardOf`, asked only for the cards a
    // view needs), the empty text for none; a completed pull reloads the current key. A card's
    // edit and delete buttons run `onEdit` and `onDelete` with its row.
    void showIn(RecordListArea *area, std::function<RecordCardData(const Record &)> cardOf,
                std::function<void(int row)> onEdit, std::function<void(int row)> onDelete);

    // Watches a provider (it lives as long as the program: the container knows it by its address)
    // instead of the entry watched before.
    void watch(const state::FutureProvider<List> &provider)
    {
        state::Container *c = &m_container;
        const state::FutureProvider<List> *p = &provider;
        watchEntry(provider, [c, p] { c->invalidate(*p); });
    }
    // Watches one key of a family instead of the entry watched before.
    template<class K>
    void watch(const state::FamilyMember<List, K> &member)
    {
        state::Container *c = &m_container;
        watchEntry(member, [c, member] { c->invalidate(member); });
    }

    // Shows the value last received again (after a change of what the views make of it).
    void reshow() { show(m_last); }

    // Reloads the entry watched now.
    void invalidateCurrent() const
    {
        if (m_invalidate)
            m_invalidate();
    }

    // The records of the current entry as last shown; none while it loads or failed.
    const List &records() const { return m_records; }
    std::optional<Record> at(int row) const { return recordlist::rowOf(m_records, row); }

    // The form over the owner; a yes reloads the current key.
    void startForm(RecordFormDialog *form)
    {
        recordlist::startForm(m_owner, form, [this] { invalidateCurrent(); });
    }

    // Asks, runs the deletion and reloads the current key after one that went through.
    void startDelete(const QString &title, const QString &message, recordaction::Request request)
    {
        recordlist::startDelete(m_owner, title, message, std::move(request), [this] { invalidateCurrent(); });
    }

private:
    enum class Shown { Nothing, Loading, Error, Records };

    template<class Entry>
    void watchEntry(const Entry &entry, std::function<void()> invalidate)
    {
        m_sub.cancel();
        m_shown = Shown::Nothing;
        m_invalidate = std::move(invalidate);
        m_sub = m_container.watch(entry, m_owner, [this](const Value &v) { render(v); });
    }

    void render(const Value &value)
    {
        m_last = value;
        if (m_refresh == Refresh::KeepShown && value.isRefreshing() && m_shown != Shown::Nothing &&
            m_shown != Shown::Loading)
            return;
        show(value);
    }

    void show(const Value &value)
    {
        if (value.hasError()) {
            m_records = List();
            m_shown = Shown::Error;
            if (m_onRecords)
                m_onRecords(m_records);
            if (m_views.error)
                m_views.error(value.error());
            return;
        }
        if (!value.hasData()) {
            m_records = List();
            m_shown = Shown::Loading;
            if (m_onRecords)
                m_onRecords(m_records);
            if (m_views.loading)
                m_views.loading();
            return;
        }
        m_records = value.value();
        m_shown = Shown::Records;
        if (m_onRecords)
            m_onRecords(m_records);
        if (m_views.records)
            m_views.records(m_records);
    }

    QWidget *m_owner;
    state::Container &m_container;
    Refresh m_refresh;
    Views m_views;
    std::function<void(const List &)> m_onRecords;
    state::Subscription m_sub;
    std::function<void()> m_invalidate;
    List m_records;
    Value m_last;
    Shown m_shown = Shown::Nothing;
};

template<class Record, class ListType>
void RecordListCycle<Record, ListType>::showIn(RecordListArea *area, std::function<RecordCardData(const Record &)> cardOf,
                                               std::function<void(int row)> onEdit, std::function<void(int row)> onDelete)
{
    area->setOnRefresh([this] { invalidateCurrent(); });
    QObject::connect(area->cardList(), &RecordCardList::editRequested, m_owner, std::move(onEdit));
    QObject::connect(area->cardList(), &RecordCardList::deleteRequested, m_owner, std::move(onDelete));
    m_views.loading = [area] { area->showLoading(); };
    m_views.error = [area](const std::exception_ptr &error) { area->showError(error); };
    m_views.records = [area, cardOf = std::move(cardOf)](const List &records) {
        area->showCards(int(records.size()), recordlist::cardReader(records, cardOf));
    };
}
