/*
 * Restricts a file to the user running this process and checks whether it is so restricted. On
 * POSIX both functions work on Qt permission bits: one sets owner read and write alone, the other
 * requires those two with every group and other bit clear. On Windows both first read the process
 * token's user SID through ownerFileTokenUser. restrictToOwner writes a protected access list
 * holding one full-access entry for that SID; isOwnerOnly walks the file's list, requiring every
 * allow entry to name that SID and at least one to grant full or read-write access.
 */
#include "platform/ownerfile.h"

#include <QFile>

#ifdef _WIN32
#include "platform/win32.h"
#include <aclapi.h>
#include <memory>
#include <vector>

namespace {
// The user this process runs as; empty when the token cannot be read.
std::vector<char> ownerFileTokenUser()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // The first call only reports the needed size in size and fails by design, so its result is
    // ignored.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<char> buffer(size);
    // A size of zero means even the size query failed. The TOKEN_USER in buffer carries a Sid
    // pointer into the returned bytes, so callers keep the vector alive while they use the SID.
    const bool ok = size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    if (!ok)
        return {};
    return buffer;
}

// Frees the access list and security descriptor that the Win32 security calls below allocate for
// the caller.
struct OwnerFileLocalFree {
    void operator()(void *p) const { LocalFree(p); }
};
} // namespace

bool ownerfile::restrictToOwner(const QString &path)
{
    std::vector<char> user = ownerFileTokenUser();
    if (user.empty())
        return false;
    // sid points into user, which stays in scope until the function returns.
    PSID sid = reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid;
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = GENERIC_ALL;
    // SET_ACCESS with no old list (the nullptr at the SetEntriesInAclW call) makes this entry the
    // whole new list.
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_USER;
    // With TRUSTEE_IS_SID the string-typed field carries the PSID itself.
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid);
    PACL acl = nullptr;
    if (SetEntriesInAclW(1, &access, nullptr, &acl) != ERROR_SUCCESS)
        return false;
    const std::unique_ptr<void, OwnerFileLocalFree> aclOwner(acl);
    std::wstring native = QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString();
    // The protected flag keeps the folder's inheritable entries out, so the single entry is the
    // whole list; owner and group are left unchanged.
    return SetNamedSecurityInfoW(native.data(), SE_FILE_OBJECT,
                                 DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                 nullptr, acl, nullptr)
        == ERROR_SUCCESS;
}

bool ownerfile::isOwnerOnly(const QString &path)
{
    std::vector<char> user = ownerFileTokenUser();
    if (user.empty())
        return false;
    PSID sid = reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid;
    std::wstring native = QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString();
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Only descriptor is allocated; acl points into it and is valid only while descriptorOwner
    // lives.
    if (GetNamedSecurityInfoW(native.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                              nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    const std::unique_ptr<void, OwnerFileLocalFree> descriptorOwner(descriptor);
    if (!acl)
        return false; // no access list at all: everyone may
    bool ownerMay = false;
    // Any allow entry for another grantee fails at once: entries [user: read-write, another user:
    // read] return false at the second.
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void *entry = nullptr;
        if (!GetAce(acl, i, &entry))
            return false;
        const auto *header = static_cast<ACE_HEADER *>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue; // denials keep others out too
        const auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(entry);
        // The grantee SID is stored inline, starting at SidStart.
        PSID grantee = const_cast<DWORD *>(&allowed->SidStart);
        if (!EqualSid(grantee, sid))
            return false;
        const ACCESS_MASK readWrite = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
        // A list whose only entry for the user grants read alone leaves ownerMay false.
        if ((allowed->Mask & GENERIC_ALL) || (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS
            || (allowed->Mask & readWrite) == readWrite)
            ownerMay = true;
    }
    // An empty list (AceCount zero) returns false, since ownerMay stays false.
    return ownerMay;
}

#else

bool ownerfile::restrictToOwner(const QString &path)
{
    // Replaces the whole mode, clearing execute and every group and other bit.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool ownerfile::isOwnerOnly(const QString &path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions p = QFile::permissions(path);
    // Owner execute is neither required nor refused; only group and other bits must be clear.
    return (p & others) == QFileDevice::Permissions() && (p & QFileDevice::ReadOwner) && (p & QFileDevice::WriteOwner);
}

#endif
