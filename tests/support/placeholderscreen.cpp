/*
 * Builds a page whose only content is its upper-cased title in a centred label; title() returns
 * the title as given.
 */
#include "support/placeholderscreen.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const QString &title, QWidget *parent) : QWidget(parent), m_title(title)
{
    setObjectName(QStringLiteral("placeholderScreen"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(title.toUpper(), this);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.62); font-size: 13px; letter-spacing: 1.6px;"));
    layout->addWidget(label);
}
