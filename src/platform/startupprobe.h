#pragma once

// Start-up measurement for the benchmark scripts. When the environment variable
// VELGRUN_STARTUP_PROBE is set, the program prints "first-show <steady clock in nanoseconds>" on
// standard output at the moment measured and ends right after; otherwise this does nothing.
//   - "paint:NAME": once a widget whose object name is NAME has painted in full view (no
//     graphics effect, such as a fade, on it or on a parent) and the frame has gone out;
//   - any other value: once the first window is exposed.
namespace startupprobe {
void installFromEnvironment();
}
