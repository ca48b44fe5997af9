#pragma once
// A deliberate window in which nothing more may happen: the events of `ms` milliseconds are
// served, and the test then checks that none of them changed what it looks at (no second request,
// no late reply shown, no notification twice). Only for that: a test that waits for something to
// happen waits for it (QTRY_*, QTest::qWaitFor, a signal, the peer's report).
#include <QTest>

namespace testing {

inline void nothingMoreFor(int ms) { QTest::qWait(ms); }

} // namespace testing
