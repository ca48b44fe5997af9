// The widget that shows the router's page stack.
#include "platform/router.h"

#include <QGridLayout>

RouterView::RouterView(Router *router, QWidget *parent)
    : QWidget(parent), m_router(router), m_layout(new QGridLayout(this))
{
    // Every layer sits in the same cell; stacking order and visibility decide what shows.
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    if (router) {
        connect(router, &Router::stackChanged, this, &RouterView::sync);
        sync();
    }
}

void RouterView::sync()
{
    if (!m_router)
        return;
    const std::vector<Router::Layer> layers = m_router->layers();

    // Shown: the topmost opaque layer and every non-opaque layer above it.
    qsizetype firstShown = 0;
    for (qsizetype i = qsizetype(layers.size()) - 1; i >= 0; --i) {
        if (layers[size_t(i)].opaque) {
            firstShown = i;
            break;
        }
    }
    for (qsizetype i = 0; i < qsizetype(layers.size()); ++i) {
        QWidget *widget = layers[size_t(i)].widget;
        if (widget->parentWidget() != this)
            m_layout->addWidget(widget, 0, 0);
        if (i >= firstShown) {
            widget->show();
            widget->raise();
        } else {
            widget->hide();
        }
    }
}
