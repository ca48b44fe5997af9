// Stores a session the way the client keeps one, so that the signed-in start-up finds it: the
// token in the credential store and the user in the preference file of the data folder in use.
//
//   bench_startup_seed TOKEN USER_JSON
#include "core/appconfig.h"
#include "core/services.h"
#include "core/storage.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"

#include <QApplication>
#include <QCoroTask>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velgrun"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velgrun"));
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_startup_seed TOKEN USER_JSON\n");
        return 2;
    }
    Services services(AppConfig::fromBuild(), nullptr, nullptr);
    try {
        QCoro::waitFor(services.storage().saveToken(args[1]));
        QCoro::waitFor(services.storage().saveUser(args[2]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "could not store the session: %s\n", e.what());
        return 1;
    }
    return 0;
}
