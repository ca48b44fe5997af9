#include "widgets/liststateviews.h"

#include "core/controls/progressring.h"
#include "core/theme/appcolors.h"

#include <QLabel>
#include <QVBoxLayout>

ListLoadingView::ListLoadingView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("listLoading"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_ring = new ProgressRing(36, 4.0, AppColors::primary, this);
    box->addWidget(m_ring, 0, Qt::AlignCenter);
}

ListErrorView::ListErrorView(const QString &errorText, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("listError"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(24, 24, 24, 24);
    m_label = new QLabel(QStringLiteral("Error: ") + errorText, this);
    m_label->setObjectName(QStringLiteral("listErrorText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::argb(0x8AFFFFFFu))));
    // Centred text across the view's width: a wrapping label aligned in the box would be laid out
    // at its narrowest and break after every word.
    box->addStretch(1);
    box->addWidget(m_label);
    box->addStretch(1);
}

QString ListErrorView::text() const { return m_label->text(); }
