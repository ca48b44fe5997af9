#pragma once

// Start-up measurement for the benchmark scripts. When the environment variable
// VELGRUN_STARTUP_PROBE is set, the first window that becomes exposed prints
// "first-show <steady clock in nanoseconds>" on standard output and the program ends
// right after; otherwise this does nothing.
namespace startupprobe {
void installFromEnvironment();
}
