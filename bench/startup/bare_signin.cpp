// The baseline of the signed-out start-up: a bare Qt Widgets window that shows what the client's
// sign-in page shows, a card with a title, a line of text, an address field and a button on the
// page background, fading the card in over 400 ms as the client does. The probe waits for the
// card painted in full once the fade is over.
#include "platform/startupprobe.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    startupprobe::installFromEnvironment();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare sign-in"));
    window.setStyleSheet(QStringLiteral("background: #08080a; color: #f1f0f5;"));
    window.resize(1280, 800);
    auto *page = new QVBoxLayout(&window);
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("loginCard"));
    card->setFixedWidth(420);
    card->setStyleSheet(QStringLiteral("#loginCard { background: #111115; border: 1px solid #26262c; border-radius: 16px; }"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(16);
    auto *title = new QLabel(QStringLiteral("Velgrun"));
    QFont big = title->font();
    big.setPointSize(20);
    big.setBold(true);
    title->setFont(big);
    column->addWidget(title);
    column->addWidget(new QLabel(QStringLiteral("Sign in with your work e-mail address")));
    auto *email = new QLineEdit;
    email->setPlaceholderText(QStringLiteral("you@company.com"));
    column->addWidget(email);
    column->addWidget(new QPushButton(QStringLiteral("Send code")));
    page->addStretch();
    page->addWidget(card, 0, Qt::AlignHCenter);
    page->addStretch();

    auto *fade = new QGraphicsOpacityEffect(card);
    fade->setOpacity(0.0);
    card->setGraphicsEffect(fade);
    QTimer::singleShot(0, &window, [&window, card, fade, email] {
        window.showMaximized();
        window.raise();
        window.activateWindow();
        email->setFocus();
        auto *animation = new QVariantAnimation(&window);
        animation->setDuration(400);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(animation, &QVariantAnimation::valueChanged, fade,
                         [fade](const QVariant &v) { fade->setOpacity(v.toDouble()); });
        QObject::connect(animation, &QVariantAnimation::finished, card, [card] { card->setGraphicsEffect(nullptr); });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
    return app.exec();
}
