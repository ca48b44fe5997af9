// The router provider of the core: the maker the application root hands down builds the router,
// once per container and with that container; without a maker nothing opens.
#include "app/routes.h"
#include "core/providers/router_factory.h"
#include "core/providers/router_provider.h"

#include <QtTest>

class TestRouterProvider : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every case leaves the application's own maker in place again.
    void cleanup() { routes::installAppRouter(); }

    void madeOncePerContainerByTheMaker()
    {
        int made = 0;
        state::Container *seen = nullptr;
        router::setRouterFactory([&made, &seen](state::Container &c) {
            ++made;
            seen = &c;
            return std::make_shared<Router>(std::vector<Route>{}, Location(QStringLiteral("/somewhere")));
        });
        state::Container first;
        state::Container second;
        const std::shared_ptr<Router> router = first.read(routerProvider);
        QVERIFY(router);
        QCOMPARE(first.read(routerProvider), router);
        QCOMPARE(made, 1);
        QCOMPARE(seen, &first);
        QVERIFY(second.read(routerProvider) != router);
        QCOMPARE(made, 2);
        QCOMPARE(seen, &second);
    }

    void aMakerSetLaterServesTheNextContainer()
    {
        QStringList made;
        auto makerNamed = [&made](const QString &name) {
            return [&made, name](state::Container &) {
                made.append(name);
                return std::make_shared<Router>(std::vector<Route>{}, Location(QStringLiteral("/")));
            };
        };
        router::setRouterFactory(makerNamed(QStringLiteral("a")));
        state::Container early;
        const std::shared_ptr<Router> a = early.read(routerProvider);
        router::setRouterFactory(makerNamed(QStringLiteral("b")));
        state::Container late;
        late.read(routerProvider);
        // The router already made stays; the new maker serves only containers that read it later.
        QCOMPARE(early.read(routerProvider), a);
        QCOMPARE(made, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    }

    void withoutAMakerNothingOpens()
    {
        router::setRouterFactory({});
        state::Container c;
        const std::shared_ptr<Router> router = c.read(routerProvider);
        QVERIFY(router);
        QVERIFY(!router->isStarted());
    }
};

QTEST_MAIN(TestRouterProvider)
#include "tst_routerprovider.moc"
