// Counts the bytes the heap hands out, for the tests that bound what a step costs: the process's
// own allocation functions stand before the C library's and keep a running total and its peak.
// Resident memory moves in the allocator's steps (what it keeps of freed blocks, the arenas of
// other threads), which for a text of a few hundred kilobytes are as large as the text; the heap's
// own count is what the program holds. The C library's allocator only, and not under the address
// sanitizer, which has an allocator of its own.
#include "support/responsiveness.h"

#include <atomic>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELGRUN_HEAP_SANITIZED
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELGRUN_HEAP_SANITIZED
#endif

#if defined(__GLIBC__) && !defined(VELGRUN_HEAP_SANITIZED)
#include <cerrno>
#include <cstddef>
#include <malloc.h>

extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void *__libc_memalign(std::size_t, std::size_t);
void *__libc_valloc(std::size_t);
void *__libc_pvalloc(std::size_t);
void __libc_free(void *);
}

namespace {

std::atomic<qint64> heapInUse{0};
std::atomic<qint64> heapPeak{0};

qint64 heapBlockSize(void *p) { return p ? qint64(malloc_usable_size(p)) : 0; }

void *heapCounted(void *p)
{
    if (p) {
        const qint64 now = heapInUse.fetch_add(heapBlockSize(p), std::memory_order_relaxed) + heapBlockSize(p);
        qint64 peak = heapPeak.load(std::memory_order_relaxed);
        while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
        }
    }
    return p;
}

void heapUncounted(void *p)
{
    if (p)
        heapInUse.fetch_sub(heapBlockSize(p), std::memory_order_relaxed);
}

} // namespace

extern "C" {
void *malloc(std::size_t n) noexcept { return heapCounted(__libc_malloc(n)); }
void *calloc(std::size_t count, std::size_t n) noexcept { return heapCounted(__libc_calloc(count, n)); }
void *memalign(std::size_t align, std::size_t n) noexcept { return heapCounted(__libc_memalign(align, n)); }
void *aligned_alloc(std::size_t align, std::size_t n) noexcept { return heapCounted(__libc_memalign(align, n)); }
void *valloc(std::size_t n) noexcept { return heapCounted(__libc_valloc(n)); }
void *pvalloc(std::size_t n) noexcept { return heapCounted(__libc_pvalloc(n)); }
int posix_memalign(void **out, std::size_t align, std::size_t n) noexcept
{
    if (align < sizeof(void *) || (align & (align - 1)) != 0)
        return EINVAL;
    void *p = heapCounted(__libc_memalign(align, n));
    if (!p && n != 0)
        return ENOMEM;
    *out = p;
    return 0;
}
void *realloc(void *p, std::size_t n) noexcept
{
    // Counted as the block let go and a new one taken (the peak may so show both for a moment,
    // as it does when the block moves).
    const qint64 before = heapBlockSize(p);
    void *q = __libc_realloc(p, n);
    if (!q && n != 0)
        return q; // the old block stays
    heapInUse.fetch_sub(before, std::memory_order_relaxed);
    return heapCounted(q);
}
void free(void *p) noexcept
{
    heapUncounted(p);
    __libc_free(p);
}
}

namespace testing {
bool heapIsCounted() { return true; }
qint64 heapBytes() { return heapInUse.load(std::memory_order_relaxed); }
qint64 heapPeakBytes() { return heapPeak.load(std::memory_order_relaxed); }
void resetHeapPeak() { heapPeak.store(heapInUse.load(std::memory_order_relaxed), std::memory_order_relaxed); }
} // namespace testing

#else

namespace testing {
bool heapIsCounted() { return false; }
qint64 heapBytes() { return 0; }
qint64 heapPeakBytes() { return 0; }
void resetHeapPeak() {}
} // namespace testing

#endif
