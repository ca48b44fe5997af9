#pragma once
// An exclusive lock on a file, held by the operating system for as long as this process keeps it:
// it ends with the process however that ends (a kill included), so no lock is ever left behind
// for a later start to judge by a process id that may have been reused. POSIX: an flock() on the
// open file; Windows: the file kept open with no sharing.
#include <QString>

// The lock file of the profile whose preference file is `profile`: beside that file, so that every
// copy that would write the file meets it, whatever its environment says about runtime folders.
QString profileLockPath(const QString &profile);

class ProfileLock {
public:
    enum class Result { Taken, HeldElsewhere, Unavailable };

    explicit ProfileLock(QString path);
    ~ProfileLock();
    ProfileLock(const ProfileLock &) = delete;
    ProfileLock &operator=(const ProfileLock &) = delete;

    // Taken: this process holds the lock now. HeldElsewhere: a live process holds it.
    // Unavailable: the file cannot be opened at all (errorString() says why).
    Result tryLock();
    void unlock();
    bool isLocked() const { return m_handle != invalidHandle; }
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

private:
#ifdef _WIN32
    using Handle = void *;
    static constexpr Handle invalidHandle = nullptr;
#else
    using Handle = int;
    static constexpr Handle invalidHandle = -1;
#endif
    QString m_path;
    QString m_error;
    Handle m_handle = invalidHandle;
};
