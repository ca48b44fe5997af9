#pragma once
// Measures what a user feels while a reply lands: how late the window's thread answers a timer,
// and how much memory the process has held at its peak.
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <malloc.h>
#include <windows.h>
#include <mmsystem.h>
#include <psapi.h>

#include <atomic>
#include <chrono>
#include <thread>
#endif

#include "support/wine.h"

namespace testing {

// Under the address sanitizer freed memory is held in quarantine and every step runs several
// times slower: the bounds on memory and on the window's answers hold for the normal build only
// (the figures are still printed).
// A test program compiled without the sanitizer but linked with its runtime (the application
// alone instrumented) learns it from the runtime's entry point.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool boundsApply = false;
#elif defined(__ELF__) && defined(__GNUC__)
extern "C" void __asan_init() __attribute__((weak));
inline const bool boundsApply = __asan_init == nullptr;
#else
inline constexpr bool boundsApply = true;
#endif

// Resident memory of this process, in bytes: now, and the peak since start or since
// resetPeakMemory(); 0 where it cannot be read.
#ifdef Q_OS_WIN
// Windows keeps the working set's peak for the process's whole life and cannot start it anew: a
// thread of the test samples the working set every millisecond and keeps the largest since the
// last reset.
class WorkingSetPeak {
public:
    static WorkingSetPeak &instance()
    {
        static WorkingSetPeak peak;
        return peak;
    }
    static qint64 current()
    {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? qint64(counters.WorkingSetSize) : 0;
    }
    void reset() { m_peak = current(); }
    qint64 peak()
    {
        sample();
        return m_peak;
    }

private:
    WorkingSetPeak()
        : m_sampler([this] {
              timeBeginPeriod(1);
              while (!m_stop) {
                  sample();
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
              timeEndPeriod(1);
          })
    {
    }
    ~WorkingSetPeak()
    {
        m_stop = true;
        m_sampler.join();
    }
    void sample()
    {
        const qint64 now = current();
        qint64 seen = m_peak;
        while (now > seen && !m_peak.compare_exchange_weak(seen, now)) {
        }
    }

    std::atomic<qint64> m_peak{0};
    std::atomic<bool> m_stop{false};
    std::thread m_sampler;
};
inline qint64 residentMemory() { return WorkingSetPeak::current(); }
inline qint64 peakMemory() { return WorkingSetPeak::instance().peak(); }
inline void resetPeakMemory() { WorkingSetPeak::instance().reset(); }
#else
inline qint64 procStatusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
inline qint64 residentMemory() { return procStatusKb("VmRSS") * 1024; }
inline qint64 peakMemory() { return procStatusKb("VmHWM") * 1024; }
// Starts a new peak at the present resident size (Linux: clear_refs "5").
inline void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
#endif
// The bytes the heap has handed out and not had back: now, and the peak since resetHeapPeak().
// Counted with the C library's allocator only (heapIsCounted() says so; 0 elsewhere).
bool heapIsCounted();
qint64 heapBytes();
qint64 heapPeakBytes();
void resetHeapPeak();

// The same, after the heap the test itself freed has gone back to the system: otherwise what it
// keeps resident would be reused by the code measured without showing in the peak. The heap's
// peak starts again too.
inline void startPeakMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#elif defined(Q_OS_WIN)
    _heapmin();
#endif
    resetPeakMemory();
    resetHeapPeak();
}

// Nanoseconds the calling thread has spent runnable but waiting for a processor (Linux
// schedstat); 0 where it cannot be read. Under Wine a Windows thread is a Linux thread, and the
// Linux root is drive Z:.
inline qint64 threadRunQueueWaitNs()
{
#ifdef Q_OS_WIN
    QFile stat(QStringLiteral("Z:/proc/thread-self/schedstat"));
#else
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
#endif
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return stat.readAll().split(' ').value(1).toLongLong();
}

// How many times a stall may be measured before its figure counts against its bound. Under Wine
// the window's thread also waits on the Wine server and on memory a busy machine took back, which
// the watch cannot tell from the client's own work, and which only ever adds to a figure: there a
// stall past its bound is measured again, up to five times in all, each figure printed, and the
// last one counts. Elsewhere a stall is measured once.
inline int stallTries() { return runsUnderWine() ? 5 : 1; }

// A timer on the window's thread that fires every `periodMs` and keeps the longest delay past
// its due time: the longest the window would have left a key press unanswered. The time the
// thread spent ready but waiting for a processor (other programs taking the machine's cores) is
// not the client's and is left out; work and blocking on the thread both count.
class StallWatch : public QObject {
public:
    explicit StallWatch(int periodMs = 20) : m_periodMs(periodMs)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(periodMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.elapsed();
            const qint64 waited = threadRunQueueWaitNs();
            m_longestMs = std::max(m_longestMs, lateness(now, waited));
            m_last = now;
            m_lastWaitNs = waited;
        });
        m_clock.start();
        m_last = 0;
        m_lastWaitNs = threadRunQueueWaitNs();
        m_timer.start();
    }
    // The longest lateness so far, in milliseconds; also counts the time since the last tick.
    qint64 longestStallMs() const
    {
        return std::max(m_longestMs, lateness(m_clock.elapsed(), threadRunQueueWaitNs()));
    }
    void restart()
    {
        m_longestMs = 0;
        m_last = m_clock.elapsed();
        m_lastWaitNs = threadRunQueueWaitNs();
    }

private:
    qint64 lateness(qint64 now, qint64 waitedNs) const
    {
        const qint64 queuedMs = std::max<qint64>(0, waitedNs - m_lastWaitNs) / 1000000;
        return std::max<qint64>(0, now - m_last - m_periodMs - queuedMs);
    }

    int m_periodMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastWaitNs = 0;
    qint64 m_longestMs = 0;
};

} // namespace testing
