#pragma once
// Measures what a user feels while a reply lands: how late the window's thread answers a timer,
// and how much memory the process has held at its peak.
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace testing {

// Resident memory of this process, in bytes: now, and the peak since start or since
// resetPeakMemory(). Read from /proc; 0 where it cannot be read.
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

// A timer on the window's thread that fires every `periodMs` and keeps the longest delay past
// its due time: the longest the window would have left a key press unanswered.
class StallWatch : public QObject {
public:
    explicit StallWatch(int periodMs = 20) : m_periodMs(periodMs)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(periodMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.elapsed();
            m_longestMs = std::max(m_longestMs, now - m_last - m_periodMs);
            m_last = now;
        });
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // The longest lateness so far, in milliseconds; also counts the time since the last tick.
    qint64 longestStallMs() const
    {
        return std::max(m_longestMs, m_clock.elapsed() - m_last - m_periodMs);
    }
    void restart()
    {
        m_longestMs = 0;
        m_last = m_clock.elapsed();
    }

private:
    int m_periodMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longestMs = 0;
};

} // namespace testing
