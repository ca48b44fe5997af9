#pragma once
// The state container: named entries that views watch.
//
// Entry kinds
//   Provider<T>             a plain value made once (a repository, the router)
//   StateProvider<T>        a mutable value (a chosen period)
//   FutureProvider<T>       an asynchronous value: loading / error / data
//   FutureFamily<T, K>      asynchronous values keyed by an argument with value equality (qHash + ==)
//   NotifierProvider<N>     a controller object that owns state and publishes it (N derives from
//                           Notifier<S> or AsyncNotifier<S>)
//
// Container operations
//   read(p)                 current value (starts a load that has not started yet)
//   watch(p, ctx, cb)       cb now and on every change, until ctx is destroyed or the
//                           subscription is cancelled
//   listen(p, ctx, cb)      cb on every later change only
//   invalidate(p)           reload: at once when watched, else at the next read; an entry with an
//                           earlier result keeps showing it (isRefreshing) while it reloads
//   future(p)               awaits the next settled value of an asynchronous entry
//   notifier(p)             the controller object of a NotifierProvider
//   discardSessionData()    drops every entry that holds back-end data; replies still in flight
//                           for them are dropped when they land
// All watchers of one key share one request in flight.
#include "platform/asyncvalue.h"
#include "platform/errors.h"
#include "platform/stateproviders.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

namespace state {

class Container;
namespace detail {
template<class N>
class NotifierEntry;
template<class T>
class AsyncEntry;
}

// ---------------------------------------------------------------------------------------------
// Subscriptions and observable entries

namespace detail {

class EntryBase : public std::enable_shared_from_this<EntryBase> {
public:
    virtual ~EntryBase() = default;
    virtual void removeListener(int id) = 0;
    virtual int listenerCount() const = 0;
    bool disposed = false;
};

template<class V>
class Observable : public EntryBase {
public:
    using Listener = std::function<void(const V &)>;
    using Value = V;

    const V &current() const { return m_value; }
    void publish(V v)
    {
        m_value = std::move(v);
        notify();
    }
    void notify()
    {
        // Listeners may subscribe or unsubscribe from inside a callback.
        std::vector<int> ids;
        ids.reserve(m_listeners.size());
        for (const auto &kv : m_listeners)
            ids.push_back(kv.first);
        for (int id : ids) {
            auto it = m_listeners.find(id);
            if (it == m_listeners.end())
                continue;
            Listener cb = it->second; // keep the callable alive during the call
            cb(m_value);
        }
    }
    int addListener(Listener l)
    {
        const int id = ++m_nextId;
        m_listeners.emplace(id, std::move(l));
        return id;
    }
    void removeListener(int id) override { m_listeners.erase(id); }
    void callOne(int id, const V &v)
    {
        auto it = m_listeners.find(id);
        if (it == m_listeners.end())
            return;
        Listener cb = it->second;
        V copy = v;
        cb(copy);
    }
    int listenerCount() const override { return int(m_listeners.size()); }

protected:
    V m_value{};

private:
    std::map<int, Listener> m_listeners;
    int m_nextId = 0;
};

// Emits `settled` when an asynchronous entry publishes data or an error.
class SettleSignal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void settled();
};

} // namespace detail

// A handle to one watch or listen; cancel() ends it. Dropping the handle does not cancel it: a
// subscription bound to a context object ends with that object.
class Subscription {
public:
    Subscription() = default;
    void cancel();
    bool isActive() const;

private:
    friend class Container;
    struct Data {
        std::weak_ptr<detail::EntryBase> entry;
        int id = 0;
        std::function<void()> onCancel;
        bool cancelled = false;
    };
    std::shared_ptr<Data> d;
};

// ---------------------------------------------------------------------------------------------
// Ref: what a loader sees of the container

class Ref {
public:
    explicit Ref(Container &c) : m_container(c) {}
    Container &container() const { return m_container; }
    // Reads a value without depending on it.
    template<class P>
    decltype(auto) read(const P &p) const;
    // Reads a value and reloads this entry whenever it changes.
    template<class P>
    decltype(auto) watch(const P &p);
    // Awaits an asynchronous entry's value (throws its error).
    template<class P>
    auto future(const P &p) const;

private:
    friend class Container;
    template<class T>
    friend class detail::AsyncEntry;
    Container &m_container;
    std::function<void()> m_onDependencyChanged;
    std::vector<Subscription> m_deps;
};

// ---------------------------------------------------------------------------------------------
// Controllers

// A controller publishing a plain state.
template<class S>
class Notifier {
public:
    using StateType = S;
    virtual ~Notifier() = default;
    const S &state() const { return m_entry ? m_entry->current() : m_initial; }

protected:
    explicit Notifier(Container &c) : m_container(c) {}
    Container &container() const { return m_container; }
    // Publishes a new state; called from the constructor it only sets the first value.
    void setState(S s)
    {
        if (m_entry)
            m_entry->publish(std::move(s));
        else
            m_initial = std::move(s);
    }

private:
    S m_initial{};
    template<class N>
    friend class detail::NotifierEntry;
    Container &m_container;
    detail::Observable<S> *m_entry = nullptr;
};

// A controller publishing an asynchronous state; build() makes the first value.
template<class S>
class AsyncNotifier : public Notifier<AsyncValue<S>> {
public:
    using Notifier<AsyncValue<S>>::Notifier;
    virtual QCoro::Task<S> build() = 0;

protected:
    void setData(S s) { this->setState(AsyncValue<S>::data(std::move(s))); }
};


// ---------------------------------------------------------------------------------------------
// Entries

namespace detail {

template<class T>
class AsyncEntry : public Observable<AsyncValue<T>> {
public:
    using Loader = std::function<QCoro::Task<T>(Ref &)>;

    AsyncEntry(Container &c, Loader loader) : m_container(c), m_loader(std::move(loader)) {}

    // Starts the first load, or a load that was put off by an invalidation or a discard.
    void ensureLoaded()
    {
        if (m_stale)
            start();
    }

    void invalidate()
    {
        if (this->listenerCount() > 0)
            start();
        else
            m_stale = true;
    }

    // Forgets the value; a reply still in flight is dropped when it lands. Views that still
    // watch it see SessionEnded (nothing reloads it until it is read or invalidated again), and
    // the next load starts from loading rather than refreshing that error.
    void discard()
    {
        ++m_generation;
        m_stale = true;
        m_discarded = true;
        m_deps.clear();
        this->m_value = AsyncValue<T>::error(std::make_exception_ptr(SessionEnded()));
        this->notify();
    }

    detail::SettleSignal *settleSignal()
    {
        if (!m_settle)
            m_settle = std::make_unique<detail::SettleSignal>();
        return m_settle.get();
    }

    bool isStale() const { return m_stale; }

private:
    void start()
    {
        m_stale = false;
        const quint64 gen = ++m_generation;
        for (auto &d : m_deps)
            d.cancel();
        m_deps.clear();
        if (this->m_value.isLoading() || std::exchange(m_discarded, false))
            this->publish(AsyncValue<T>::loading());
        else
            this->publish(this->m_value.refreshing());
        run(std::static_pointer_cast<AsyncEntry>(this->shared_from_this()), gen);
    }

    static QCoro::Task<> run(std::shared_ptr<AsyncEntry> self, quint64 gen)
    {
        auto ref = std::make_shared<Ref>(self->m_container);
        std::weak_ptr<AsyncEntry> weak = self;
        ref->m_onDependencyChanged = [weak, gen] {
            if (auto s = weak.lock(); s && !s->disposed && s->m_generation == gen)
                s->invalidate();
        };
        AsyncValue<T> result;
        try {
            T value = co_await self->m_loader(*ref);
            result = AsyncValue<T>::data(std::move(value));
        } catch (...) {
            result = AsyncValue<T>::error(std::current_exception());
        }
        if (self->disposed || self->m_generation != gen) {
            for (auto &d : ref->m_deps)
                d.cancel();
            co_return;
        }
        self->m_deps = std::move(ref->m_deps);
        self->publish(std::move(result));
        if (self->m_settle)
            Q_EMIT self->m_settle->settled();
    }

    Container &m_container;
    Loader m_loader;
    quint64 m_generation = 0;
    bool m_stale = true;
    bool m_discarded = false;
    std::vector<Subscription> m_deps;
    std::unique_ptr<detail::SettleSignal> m_settle;
};

template<class T>
class ValueEntry : public Observable<T> {
public:
    explicit ValueEntry(T v) { this->m_value = std::move(v); }
    T &mutableValue() { return this->m_value; }
};

class HolderBase {
public:
    virtual ~HolderBase() = default;
    virtual void discardSessionData() {}
};

template<class E>
class SingleHolder : public HolderBase {
public:
    std::shared_ptr<E> entry;
    bool sessionData = false;
    void discardSessionData() override
    {
        if constexpr (requires(E &e) { e.discard(); }) {
            if (sessionData && entry)
                entry->discard();
        }
    }
};

template<class T, class K>
class FamilyHolder : public HolderBase {
public:
    QHash<K, std::shared_ptr<AsyncEntry<T>>> entries;
    bool sessionData = true;
    void discardSessionData() override
    {
        if (!sessionData)
            return;
        // Unwatched keys go at once; watched ones are reset and reload when read again.
        for (auto it = entries.begin(); it != entries.end();) {
            auto e = it.value();
            if (e->listenerCount() == 0) {
                e->disposed = true;
                e->discard();
                it = entries.erase(it);
            } else {
                e->discard();
                ++it;
            }
        }
    }
};

template<class N>
class NotifierEntry : public Observable<typename N::StateType> {
public:
    std::unique_ptr<N> notifier;
    void attach(std::unique_ptr<N> n)
    {
        notifier = std::move(n);
        auto *base = static_cast<Notifier<typename N::StateType> *>(notifier.get());
        this->m_value = base->m_initial;
        base->m_entry = this;
    }
};

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Container

class Container : public QObject {
    Q_OBJECT
public:
    explicit Container(QObject *parent = nullptr) : QObject(parent) {}
    ~Container() override;

    // Plain values
    template<class T>
    T &read(const Provider<T> &p)
    {
        return plainEntry(p)->mutableValue();
    }

    // Mutable values
    template<class T>
    T read(const StateProvider<T> &p)
    {
        return stateEntry(p)->current();
    }
    template<class T>
    void set(const StateProvider<T> &p, T value)
    {
        stateEntry(p)->publish(std::move(value));
    }
    template<class T>
    Subscription watch(const StateProvider<T> &p, QObject *ctx, std::type_identity_t<std::function<void(const T &)>> cb)
    {
        auto e = stateEntry(p);
        auto s = subscribe(e, ctx, std::move(cb), true, false);
        if (p.options.autoDispose)
            s.d->onCancel = *disposer(e, [this, &p] { m_holders.erase(&p); });
        return s;
    }
    template<class T>
    Subscription listen(const StateProvider<T> &p, QObject *ctx, std::type_identity_t<std::function<void(const T &)>> cb)
    {
        return subscribe(stateEntry(p), ctx, std::move(cb), false, p.options.autoDispose);
    }

    // Asynchronous values
    template<class T>
    AsyncValue<T> read(const FutureProvider<T> &p)
    {
        auto e = asyncEntry(p);
        e->ensureLoaded();
        AsyncValue<T> v = e->current();
        scheduleDisposeCheck(e, p.options.autoDispose, [this, &p] { m_holders.erase(&p); });
        return v;
    }
    template<class T, class K>
    AsyncValue<T> read(const FamilyMember<T, K> &m)
    {
        auto e = familyEntry(m);
        e->ensureLoaded();
        AsyncValue<T> v = e->current();
        scheduleFamilyDisposeCheck(m, e);
        return v;
    }
    template<class T>
    Subscription watch(const FutureProvider<T> &p, QObject *ctx, std::type_identity_t<std::function<void(const AsyncValue<T> &)>> cb)
    {
        auto e = asyncEntry(p);
        e->ensureLoaded();
        auto s = subscribe(e, ctx, std::move(cb), true, false);
        if (p.options.autoDispose)
            s.d->onCancel = *disposer(e, [this, &p] { m_holders.erase(&p); });
        return s;
    }
    template<class T, class K>
    Subscription watch(const FamilyMember<T, K> &m, QObject *ctx, std::type_identity_t<std::function<void(const AsyncValue<T> &)>> cb)
    {
        auto e = familyEntry(m);
        e->ensureLoaded();
        auto s = subscribe(e, ctx, std::move(cb), true, false);
        if (m.family->options.autoDispose)
            s.d->onCancel = *familyDisposer(m, e);
        return s;
    }
    template<class T>
    Subscription listen(const FutureProvider<T> &p, QObject *ctx, std::type_identity_t<std::function<void(const AsyncValue<T> &)>> cb)
    {
        auto e = asyncEntry(p);
        e->ensureLoaded();
        return subscribe(e, ctx, std::move(cb), false, false);
    }
    template<class T>
    void invalidate(const FutureProvider<T> &p)
    {
        if (auto it = m_holders.find(&p); it != m_holders.end())
            static_cast<detail::SingleHolder<detail::AsyncEntry<T>> *>(it->second.get())->entry->invalidate();
    }
    template<class T, class K>
    void invalidate(const FamilyMember<T, K> &m)
    {
        if (auto it = m_holders.find(m.family); it != m_holders.end()) {
            auto *h = static_cast<detail::FamilyHolder<T, K> *>(it->second.get());
            if (auto e = h->entries.value(m.key))
                e->invalidate();
        }
    }
    // Invalidates every key of a family.
    template<class T, class K>
    void invalidateAll(const FutureFamily<T, K> &f)
    {
        if (auto it = m_holders.find(&f); it != m_holders.end()) {
            auto *h = static_cast<detail::FamilyHolder<T, K> *>(it->second.get());
            const auto entries = h->entries.values();
            for (const auto &e : entries)
                e->invalidate();
        }
    }
    // The next settled value (data or error) of an asynchronous entry; throws the entry's error.
    template<class T>
    QCoro::Task<T> future(const FutureProvider<T> &p)
    {
        auto e = asyncEntry(p);
        e->ensureLoaded();
        T v = co_await settled(e);
        co_return v;
    }
    template<class T, class K>
    QCoro::Task<T> future(const FamilyMember<T, K> &m)
    {
        auto e = familyEntry(m);
        e->ensureLoaded();
        T v = co_await settled(e);
        co_return v;
    }

    // Controllers
    template<class N>
    N &notifier(const NotifierProvider<N> &p)
    {
        return *notifierEntry(p)->notifier;
    }
    template<class N>
    typename N::StateType read(const NotifierProvider<N> &p)
    {
        return notifierEntry(p)->current();
    }
    template<class N>
    Subscription watch(const NotifierProvider<N> &p, QObject *ctx,
                       std::type_identity_t<std::function<void(const typename N::StateType &)>> cb)
    {
        return subscribe(sharedNotifierEntry(p), ctx, std::move(cb), true, false);
    }
    template<class N>
    Subscription listen(const NotifierProvider<N> &p, QObject *ctx,
                        std::type_identity_t<std::function<void(const typename N::StateType &)>> cb)
    {
        return subscribe(sharedNotifierEntry(p), ctx, std::move(cb), false, false);
    }

    // Drops every entry that holds data of the back end (sign-out).
    void discardSessionData();

    // Whether an entry exists at the moment (for tests and diagnostics).
    bool hasEntry(const void *provider) const { return m_holders.count(provider) != 0; }
    template<class T, class K>
    bool hasEntry(const FamilyMember<T, K> &m) const
    {
        auto it = m_holders.find(m.family);
        return it != m_holders.end()
            && static_cast<detail::FamilyHolder<T, K> *>(it->second.get())->entries.contains(m.key);
    }

private:
    template<class E>
    detail::SingleHolder<E> *single(const void *key)
    {
        auto it = m_holders.find(key);
        if (it == m_holders.end())
            return nullptr;
        return static_cast<detail::SingleHolder<E> *>(it->second.get());
    }

    template<class T>
    std::shared_ptr<detail::ValueEntry<T>> plainEntry(const Provider<T> &p)
    {
        using E = detail::ValueEntry<T>;
        if (auto *h = single<E>(&p))
            return h->entry;
        auto h = std::make_unique<detail::SingleHolder<E>>();
        h->entry = std::make_shared<E>(p.create(*this));
        auto e = h->entry;
        m_holders[&p] = std::move(h);
        return e;
    }

    template<class T>
    std::shared_ptr<detail::ValueEntry<T>> stateEntry(const StateProvider<T> &p)
    {
        using E = detail::ValueEntry<T>;
        if (auto *h = single<E>(&p))
            return h->entry;
        auto h = std::make_unique<detail::SingleHolder<E>>();
        h->entry = std::make_shared<E>(p.initial ? p.initial() : T{});
        auto e = h->entry;
        m_holders[&p] = std::move(h);
        return e;
    }

    template<class T>
    std::shared_ptr<detail::AsyncEntry<T>> asyncEntry(const FutureProvider<T> &p)
    {
        using E = detail::AsyncEntry<T>;
        if (auto *h = single<E>(&p))
            return h->entry;
        auto h = std::make_unique<detail::SingleHolder<E>>();
        h->entry = std::make_shared<E>(*this, p.load);
        h->sessionData = p.options.sessionData;
        auto e = h->entry;
        m_holders[&p] = std::move(h);
        return e;
    }

    template<class T, class K>
    std::shared_ptr<detail::AsyncEntry<T>> familyEntry(const FamilyMember<T, K> &m)
    {
        using H = detail::FamilyHolder<T, K>;
        auto it = m_holders.find(m.family);
        H *h;
        if (it == m_holders.end()) {
            auto nh = std::make_unique<H>();
            nh->sessionData = m.family->options.sessionData;
            h = nh.get();
            m_holders[m.family] = std::move(nh);
        } else {
            h = static_cast<H *>(it->second.get());
        }
        if (auto e = h->entries.value(m.key))
            return e;
        const auto *fam = m.family;
        K key = m.key;
        auto e = std::make_shared<detail::AsyncEntry<T>>(
            *this, [fam, key](Ref &ref) { return fam->load(ref, key); });
        h->entries.insert(m.key, e);
        return e;
    }

    template<class N>
    detail::NotifierEntry<N> *notifierEntry(const NotifierProvider<N> &p)
    {
        using E = detail::NotifierEntry<N>;
        if (auto *h = single<E>(&p))
            return h->entry.get();
        auto h = std::make_unique<detail::SingleHolder<E>>();
        h->entry = std::make_shared<E>();
        auto *e = h->entry.get();
        m_holders[&p] = std::move(h);
        e->attach(p.create(*this));
        if constexpr (requires(N &n) { n.build(); }) {
            startBuild(e);
        }
        return e;
    }

    template<class N>
    std::shared_ptr<detail::NotifierEntry<N>> sharedNotifierEntry(const NotifierProvider<N> &p)
    {
        return std::static_pointer_cast<detail::NotifierEntry<N>>(notifierEntry(p)->shared_from_this());
    }

    template<class N>
    void startBuild(detail::NotifierEntry<N> *e)
    {
        using S = typename N::StateType;
        auto weak = std::weak_ptr<detail::EntryBase>(e->shared_from_this());
        auto task = [](detail::NotifierEntry<N> *entry, std::weak_ptr<detail::EntryBase> w) -> QCoro::Task<> {
            S result;
            try {
                result = S::data(co_await entry->notifier->build());
            } catch (...) {
                result = S::error(std::current_exception());
            }
            if (auto alive = w.lock(); alive && !alive->disposed) {
                // A value published while the build ran wins over the build's own.
                if (entry->current().isLoading())
                    entry->publish(std::move(result));
            }
        };
        task(e, weak);
    }

    template<class E, class Cb>
    Subscription subscribe(std::shared_ptr<E> e, QObject *ctx, Cb cb, bool callNowFlag, bool /*autoDispose*/)
    {
        using V = typename E::Value;
        Subscription s;
        s.d = std::make_shared<Subscription::Data>();
        s.d->entry = e;
        QPointer<QObject> guard(ctx);
        const bool bound = ctx != nullptr;
        s.d->id = e->addListener([guard, bound, cb = std::move(cb)](const V &v) {
            if (bound && !guard)
                return;
            cb(v);
        });
        if (ctx)
            QObject::connect(ctx, &QObject::destroyed, this, [s]() mutable { s.cancel(); });
        if (callNowFlag)
            e->callOne(s.d->id, e->current());
        return s;
    }

    template<class T>
    static QCoro::Task<T> settled(std::shared_ptr<detail::AsyncEntry<T>> e)
    {
        while (e->current().isLoading() || e->current().isRefreshing()) {
            detail::SettleSignal *sig = e->settleSignal();
            co_await qCoro(sig, &detail::SettleSignal::settled);
        }
        const AsyncValue<T> v = e->current();
        if (v.hasError())
            std::rethrow_exception(v.error());
        T out = v.value();
        co_return out;
    }

    std::shared_ptr<std::function<void()>> disposer(std::shared_ptr<detail::EntryBase> e, std::function<void()> drop)
    {
        std::weak_ptr<detail::EntryBase> weak = e;
        return std::make_shared<std::function<void()>>([this, weak, drop] {
            QTimer::singleShot(0, this, [weak, drop] {
                auto s = weak.lock();
                if (s && !s->disposed && s->listenerCount() == 0) {
                    s->disposed = true;
                    drop();
                }
            });
        });
    }

    template<class T, class K>
    std::shared_ptr<std::function<void()>> familyDisposer(const FamilyMember<T, K> &m,
                                                          std::shared_ptr<detail::AsyncEntry<T>> e)
    {
        const auto *fam = m.family;
        K key = m.key;
        std::weak_ptr<detail::AsyncEntry<T>> weakEntry = e;
        return disposer(e, [this, fam, key, weakEntry] {
            auto it = m_holders.find(fam);
            if (it == m_holders.end())
                return;
            auto *h = static_cast<detail::FamilyHolder<T, K> *>(it->second.get());
            auto cur = h->entries.value(key);
            if (cur && cur == weakEntry.lock())
                h->entries.remove(key);
        });
    }

    void scheduleDisposeCheck(std::shared_ptr<detail::EntryBase> e, bool autoDispose, std::function<void()> drop)
    {
        if (autoDispose && e->listenerCount() == 0)
            (*disposer(std::move(e), std::move(drop)))();
    }

    template<class T, class K>
    void scheduleFamilyDisposeCheck(const FamilyMember<T, K> &m, std::shared_ptr<detail::AsyncEntry<T>> e)
    {
        if (m.family->options.autoDispose && e->listenerCount() == 0)
            (*familyDisposer(m, e))();
    }

    std::unordered_map<const void *, std::unique_ptr<detail::HolderBase>> m_holders;
};

// ---------------------------------------------------------------------------------------------
// Ref implementation

template<class P>
decltype(auto) Ref::read(const P &p) const
{
    return m_container.read(p);
}

template<class P>
decltype(auto) Ref::watch(const P &p)
{
    auto onChange = m_onDependencyChanged;
    using V = std::decay_t<decltype(m_container.read(p))>;
    m_deps.push_back(m_container.listen(p, nullptr, std::function<void(const V &)>([onChange](const V &) {
        if (onChange)
            onChange();
    })));
    return m_container.read(p);
}

template<class P>
auto Ref::future(const P &p) const
{
    return m_container.future(p);
}

} // namespace state
