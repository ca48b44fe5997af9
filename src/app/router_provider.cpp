#include "core/providers/router_provider.h"

#include "app/routes.h"
#include "core/services.h"

#include <QVBoxLayout>

namespace {
// The frame of the signed-in pages until the navigation shell takes its place.
class PlainShell : public RouterShell {
public:
    PlainShell()
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    void setPage(QWidget *page, const Location &) override
    {
        if (m_page && m_page != page) {
            layout()->removeWidget(m_page);
            m_page->hide();
        }
        m_page = page;
        if (page) {
            layout()->addWidget(page);
            page->show();
        }
    }

private:
    QPointer<QWidget> m_page;
};
} // namespace

const state::Provider<std::shared_ptr<Router>> routerProvider{
    QStringLiteral("routerProvider"),
    [](state::Container &c) {
        return makeAppRouter(c, [] { return new PlainShell(); }, Services::instance().config().publicPagesClosed);
    },
};

Router &appRouter() { return *Services::instance().container().read(routerProvider); }
