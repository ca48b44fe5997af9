#pragma once
// The declarations of the state container's entries: what each kind is called and how its value
// is made. The container (platform/state.h) owns the entries themselves.
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

namespace state {

class Container;
class Ref;

struct EntryOptions {
    // Drop the entry when the last watcher goes.
    bool autoDispose = false;
    // Holds data of the back end: discarded at sign-out.
    bool sessionData = true;
};

template<class T>
struct Provider {
    QString name;
    std::function<T(Container &)> create;
};

template<class T>
struct StateProvider {
    QString name;
    std::function<T()> initial;
    EntryOptions options{false, false};
};

template<class T>
struct FutureProvider {
    using ValueType = T;
    QString name;
    std::function<QCoro::Task<T>(Ref &)> load;
    EntryOptions options{};
};

template<class T, class K>
struct FutureFamily;

template<class T, class K>
struct FamilyMember {
    const FutureFamily<T, K> *family;
    K key;
};

template<class T, class K>
struct FutureFamily {
    using ValueType = T;
    QString name;
    std::function<QCoro::Task<T>(Ref &, const K &)> load;
    EntryOptions options{};
    FamilyMember<T, K> operator()(K key) const { return FamilyMember<T, K>{this, std::move(key)}; }
};

template<class N>
struct NotifierProvider {
    using StateType = typename N::StateType;
    QString name;
    std::function<std::unique_ptr<N>(Container &)> create;
};

} // namespace state
