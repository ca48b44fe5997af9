#pragma once

// Start-up measurement for the benchmark scripts. When the environment variable
// VELGRUN_STARTUP_PROBE is set, the program prints "first-show <steady clock in nanoseconds>" on
// standard output at the moment measured and ends right after; otherwise this does nothing.
//   - "paint:NAME": once a widget whose object name is NAME has painted in full view (no
//     graphics effect, such as a fade, on it or on a parent) and the frame has gone out;
//   - "report:FILE": once the first window is exposed and the program's report is there (see
//     provideReport), the report's lines are written to FILE (nothing to standard output, which a
//     Windows program may not have), and the program ends; exit code 3 when FILE cannot be written;
//   - any other value: once the first window is exposed.
#include <QStringList>
#include <functional>

namespace startupprobe {
void installFromEnvironment();
// What a "report:" probe writes, asked for once the window is exposed. Set by the part of the
// program that knows what to report; a probe of another kind ignores it.
void provideReport(std::function<QStringList()> lines);
}
