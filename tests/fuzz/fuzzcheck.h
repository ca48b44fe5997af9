#pragma once
// What the fuzz harnesses share. A harness is one function over bytes; built with libFuzzer it is
// the fuzz entry point, and the normal suite replays its corpus through the same function, where
// a broken property throws instead of aborting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace fuzzing {

[[noreturn]] inline void broken(const char *what)
{
#ifdef VELGRUN_FUZZ_MAIN
    (void)what;
    std::abort();
#else
    throw std::logic_error(what);
#endif
}

inline void check(bool holds, const char *what)
{
    if (!holds)
        broken(what);
}

} // namespace fuzzing

#ifdef VELGRUN_FUZZ_MAIN
#define VELGRUN_FUZZ_ENTRY(fn)                                                                                         \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)                                            \
    {                                                                                                                  \
        fn(data, size);                                                                                                \
        return 0;                                                                                                      \
    }
#else
#define VELGRUN_FUZZ_ENTRY(fn)
#endif
