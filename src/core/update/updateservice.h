#pragma once
// The update check of the desktop client. This build has no update source: the check always
// finds nothing and sends no request.
#include <QCoroTask>
#include <QString>
#include <optional>

// An update that could be installed.
struct UpdateInfo {
    // The version on offer, as its publisher writes it ("2.4.0").
    QString version;
    // Where the installer can be downloaded from.
    QString downloadUrl;
    // A required update may not be dismissed.
    bool mandatory = false;

    friend bool operator==(const UpdateInfo &, const UpdateInfo &) = default;
};

class UpdateService {
public:
    // The single update service of the process.
    static UpdateService &instance();

    // The update available for this client, or none. Always none in this build.
    QCoro::Task<std::optional<UpdateInfo>> checkForUpdate();

    // How many checks ran so far (for diagnostics).
    int checksRun() const { return m_checks; }

private:
    UpdateService() = default;
    int m_checks = 0;
};
