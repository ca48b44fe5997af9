#pragma once
// What a failed QCOMPARE of two JSON values prints: the values as compact JSON. Found by
// argument-dependent lookup ahead of Qt Test's generic toString, which would otherwise look for
// a QDebug stream operator among overloads the Windows headers make unusable for a type that
// converts to anything.
#include <QtTest>
#include <nlohmann/json.hpp>

namespace nlohmann {
inline char *toString(const ordered_json &value)
{
    return qstrdup(value.dump().c_str());
}
} // namespace nlohmann
