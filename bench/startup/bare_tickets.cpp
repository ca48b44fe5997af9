// The baseline of the signed-in start-up: a bare Qt Widgets window that does the client's work up
// to its ticket list. It reads the session token from the credential store, asks the back end
// (BENCH_BACKEND) for the first page of the user's own tickets, as the client does, reads the
// reply and shows its rows in a table. The probe waits for the table painted with its rows (the
// table is shown once they are in).
#include "platform/startupprobe.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <qt6keychain/keychain.h>

namespace {

QString nameOf(const QJsonValue &user)
{
    const QJsonObject o = user.toObject();
    const QString name = o.value(QLatin1String("name")).toString();
    return name.isEmpty() ? o.value(QLatin1String("email")).toString() : name;
}

void showRows(QTableView *table, const QByteArray &body)
{
    const QJsonArray tickets = QJsonDocument::fromJson(body).object().value(QLatin1String("tickets")).toArray();
    auto *model = new QStandardItemModel(int(tickets.size()), 6, table);
    model->setHorizontalHeaderLabels({QStringLiteral("Ticket"), QStringLiteral("Opened by"),
                                      QStringLiteral("Assignee"), QStringLiteral("Status"),
                                      QStringLiteral("Priority"), QStringLiteral("Created")});
    for (int row = 0; row < tickets.size(); ++row) {
        const QJsonObject t = tickets.at(row).toObject();
        const QString created = QDateTime::fromString(t.value(QLatin1String("createdAt")).toString(), Qt::ISODate)
                                    .toLocalTime()
                                    .toString(QStringLiteral("dd/MM/yyyy"));
        const QStringList cells{
            QStringLiteral("#%1  %2").arg(t.value(QLatin1String("id")).toInteger()).arg(t.value(QLatin1String("title")).toString()),
            nameOf(t.value(QLatin1String("openedBy"))),
            nameOf(t.value(QLatin1String("assignee"))),
            t.value(QLatin1String("status")).toString(),
            t.value(QLatin1String("priority")).toString(),
            created,
        };
        for (int column = 0; column < cells.size(); ++column)
            model->setItem(row, column, new QStandardItem(cells[column]));
    }
    table->setModel(model);
    // The header has its sections once the model is there.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->show();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    startupprobe::installFromEnvironment();
    const QString backend = qEnvironmentVariable("BENCH_BACKEND");
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare tickets"));
    window.resize(1280, 800);
    auto *column = new QVBoxLayout(&window);
    auto *table = new QTableView;
    table->viewport()->setObjectName(QStringLiteral("ticketRow"));
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(60);
    table->hide();
    column->addWidget(table);
    QNetworkAccessManager network;

    QTimer::singleShot(0, &window, [&window] {
        window.showMaximized();
        window.raise();
        window.activateWindow();
    });
    auto *job = new QKeychain::ReadPasswordJob(QStringLiteral("Velgrun"));
    job->setKey(QStringLiteral("jwt_token"));
    QObject::connect(job, &QKeychain::Job::finished, table, [&network, table, backend](QKeychain::Job *done) {
        const QString token = static_cast<QKeychain::ReadPasswordJob *>(done)->textData();
        QUrl url(backend + QStringLiteral("/api/tickets"));
        url.setQuery(QUrlQuery{{QStringLiteral("scope"), QStringLiteral("mine")},
                               {QStringLiteral("page"), QStringLiteral("1")},
                               {QStringLiteral("limit"), QStringLiteral("20")}});
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply *reply = network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, table, [reply, table] {
            reply->deleteLater();
            showRows(table, reply->readAll());
        });
    });
    job->start();
    return app.exec();
}
