#pragma once
// A value that arrives later: loading, an error, or the data, and whether an earlier result is
// shown while it reloads.
#include "platform/errors.h"

#include <exception>
#include <optional>

namespace state {

template<class T>
class AsyncValue {
public:
    enum class Status { Loading, Error, Data };

    AsyncValue() = default;
    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value)
    {
        AsyncValue v;
        v.m_status = Status::Data;
        v.m_value = std::move(value);
        return v;
    }
    static AsyncValue error(std::exception_ptr e)
    {
        AsyncValue v;
        v.m_status = Status::Error;
        v.m_error = std::move(e);
        return v;
    }

    Status status() const { return m_status; }
    bool isLoading() const { return m_status == Status::Loading; }
    bool hasError() const { return m_status == Status::Error; }
    bool hasData() const { return m_status == Status::Data; }
    // True while an earlier result is shown and a reload is under way.
    bool isRefreshing() const { return m_refreshing; }

    const T *valueOrNull() const { return m_value ? &*m_value : nullptr; }
    const T &value() const
    {
        if (!m_value)
            throw AppError(QStringLiteral("no value"));
        return *m_value;
    }
    std::exception_ptr error() const { return m_error; }
    QString errorText() const { return errors::errorText(m_error); }

    AsyncValue refreshing() const
    {
        AsyncValue v = *this;
        v.m_refreshing = true;
        return v;
    }

private:
    Status m_status = Status::Loading;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    bool m_refreshing = false;
};

} // namespace state
