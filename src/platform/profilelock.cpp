/*
 * Takes and releases a profile's lock file. tryLock opens or creates the file and keeps it open:
 * on Windows with no sharing, so another open fails with a sharing or lock violation; on POSIX
 * with a non-blocking exclusive flock. Success stores the handle in m_handle, which isLocked tests
 * and which unlock and the destructor close; failures other than contention set m_error. After
 * locking, the file's contents are replaced by the process id.
 */
#include "platform/profilelock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef _WIN32
#include "platform/win32.h"
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

QString profileLockPath(const QString &profile)
{
    // cleanPath before absoluteFilePath, so "a/../prefs.json" and "prefs.json" in the same folder
    // yield the same "prefs.json.lock".
    return QFileInfo(QDir::cleanPath(profile)).absoluteFilePath() + QStringLiteral(".lock");
}

ProfileLock::ProfileLock(QString path) : m_path(std::move(path)) {}

ProfileLock::~ProfileLock() { unlock(); }

#ifdef _WIN32

ProfileLock::Result ProfileLock::tryLock()
{
    // A second call while the lock is held changes nothing and reports Taken.
    if (isLocked())
        return Result::Taken;
    const QString native = QDir::toNativeSeparators(m_path);
    // No sharing at all: while this handle is open every other open of the file fails, and the
    // system closes the handle when the process ends.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), GENERIC_READ | GENERIC_WRITE,
                           0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
            return Result::HeldElsewhere;
        m_error = QStringLiteral("cannot open %1 (error %2)").arg(m_path).arg(code);
        return Result::Unavailable;
    }
    m_handle = h;
    // For a person looking at the folder: who holds it. Nothing reads this back.
    const QByteArray note = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    // The handle is positioned at the start after opening, so this cuts off any older note before
    // the new one is written; results are not checked, since only people read the note.
    SetEndOfFile(h);
    DWORD written = 0;
    WriteFile(h, note.constData(), DWORD(note.size()), &written, nullptr);
    return Result::Taken;
}

void ProfileLock::unlock()
{
    if (!isLocked())
        return;
    CloseHandle(m_handle);
    // Reset so a second unlock and the destructor do nothing.
    m_handle = invalidHandle;
}

#else

ProfileLock::Result ProfileLock::tryLock()
{
    if (isLocked())
        return Result::Taken;
    const QByteArray native = QFile::encodeName(m_path);
    int fd = -1;
    do {
        // Retried when interrupted by a signal; O_CLOEXEC keeps a started child from inheriting
        // the descriptor and with it the lock. Mode 0600 applies only when the file is created.
        fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_error = QStringLiteral("cannot open %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return Result::Unavailable;
    }
    int rc = -1;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        // Saved before close, which may overwrite errno.
        const int code = errno;
        ::close(fd);
        // With LOCK_NB, flock reports contention as EWOULDBLOCK instead of waiting.
        if (code == EWOULDBLOCK)
            return Result::HeldElsewhere;
        m_error = QStringLiteral("cannot lock %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(code)));
        return Result::Unavailable;
    }
    m_handle = fd;
    // For a person looking at the folder: who holds it. Nothing reads this back.
    const QByteArray note = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    // Truncated only once the lock is held, so a process that lost the race never erases the
    // holder's note.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const auto n = ::write(fd, note.constData(), size_t(note.size()));
    }
    return Result::Taken;
}

void ProfileLock::unlock()
{
    if (!isLocked())
        return;
    ::close(m_handle);
    m_handle = invalidHandle;
}

#endif
