#include "widgets/statuschoicedialog.h"

#include "core/theme/appcolors.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

StatusChoiceDialog::StatusChoiceDialog(QWidget *anchor, const QList<StatusChoice> &choices, const QString &current)
    : OverlayDialog(anchor, 320)
{
    setObjectName(QStringLiteral("statusChoiceDialog"));
    auto *title = new QLabel(QStringLiteral("Change Status"), box());
    title->setObjectName(QStringLiteral("dialogTitle"));
    QFont f = title->font();
    f.setPixelSize(18);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    boxLayout()->addWidget(title);
    boxLayout()->addSpacing(10);
    for (const StatusChoice &c : choices) {
        // The label goes on the button as it is: a button shows no markup.
        auto *b = new QPushButton(c.label, box());
        b->setObjectName(QStringLiteral("statusOption"));
        b->setProperty("value", c.value);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(40);
        b->setAutoDefault(false);
        const QColor color = c.value == current ? AppColors::primary : AppColors::white(0.62);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; text-align: left;"
                                        " padding: 0 4px; font-size: 14px; }"
                                        "QPushButton:hover { background-color: %2; }")
                             .arg(AppColors::css(color), AppColors::css(AppColors::surfaceHover)));
        const QString value = c.value;
        connect(b, &QPushButton::clicked, this, [this, value] {
            m_chosen = value;
            done(QDialog::Accepted);
        });
        boxLayout()->addWidget(b);
        m_options.append(b);
    }
}

QCoro::Task<std::optional<QString>> StatusChoiceDialog::choose(QWidget *anchor, QList<StatusChoice> choices,
                                                               QString current)
{
    if (!anchor)
        co_return std::nullopt;
    auto *dialog = new StatusChoiceDialog(anchor, choices, current);
    auto answer = std::make_shared<std::optional<QString>>();
    connect(dialog, &QDialog::finished, dialog, [dialog, answer](int) { *answer = dialog->chosen(); });
    QCoro::Task<int> running = OverlayDialog::run(QPointer<OverlayDialog>(dialog));
    co_await std::move(running);
    co_return *answer;
}
