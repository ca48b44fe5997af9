#pragma once
// A file for its user's eyes only. POSIX: mode 0600. Windows: a protected access list (nothing
// inherited from the folder) that grants the user alone, since the read-only attribute, all that
// file permissions set there, keeps nobody out.
#include <QString>

namespace ownerfile {
// Restricts the file at `path` to its user; false when the system refused.
bool restrictToOwner(const QString &path);
// Whether the file is readable and writable by its user and by nobody else.
bool isOwnerOnly(const QString &path);
} // namespace ownerfile
