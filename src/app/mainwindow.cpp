#include "app/mainwindow.h"

#include "core/theme/assets.h"

#include <QCloseEvent>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    resize(1280, 800);
    setMinimumSize(360, 480);
    setWindowIcon(programIcon());
}

QIcon MainWindow::programIcon()
{
    QIcon icon;
    icon.addFile(assets::trayIcon32(), QSize(32, 32));
    icon.addFile(assets::trayIcon(), QSize(64, 64));
    return icon;
}

void MainWindow::addCloseListener(QObject *context, std::function<void()> listener)
{
    connect(this, &MainWindow::closeRequested, context, [listener = std::move(listener)] { listener(); });
}

void MainWindow::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(this);
        layout()->addWidget(content);
        content->show();
    }
}

void MainWindow::showAndFocus()
{
    showWindow();
    focusWindow();
}

void MainWindow::showWindow()
{
    if (!m_shownOnce) {
        m_shownOnce = true;
        showMaximized();
    } else if (isMinimized()) {
        // showNormal() would give a maximised window its normal size back.
        setWindowState(m_unminimisedState);
        show();
    } else {
        show();
    }
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized))
        m_unminimisedState = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    QWidget::changeEvent(event);
}

void MainWindow::focusWindow()
{
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    Q_EMIT closeRequested();
    if (m_preventClose) {
        event->ignore();
        hide();
        return;
    }
    QWidget::closeEvent(event);
}
