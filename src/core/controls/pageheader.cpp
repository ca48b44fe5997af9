/*
 * Builds one header row: the plain-text title, a fixed 16-pixel gap, a stretch, then each action
 * appended at the right in the order given. paintEvent fills the background and draws the
 * one-pixel bottom line under the children.
 */
#include "core/controls/pageheader.h"

#include "core/theme/appcolors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

PageHeader::PageHeader(const QString &title, const QList<QWidget *> &actions, QWidget *parent) : QWidget(parent)
{
    setFixedHeight(54);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(22, 0, 22, 0);
    m_row->setSpacing(0);

    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    QFont f;
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    m_title->setFont(f);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(pal);
    // The style sheet repeats the palette's white because a style sheet applied to the label takes
    // precedence over its palette.
    m_title->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    m_row->addWidget(m_title, 0, Qt::AlignVCenter);
    // The actions never touch the title, however little room the page leaves them.
    m_row->addSpacing(16);
    m_row->addStretch(1);
    setTitle(title);
    for (QWidget *a : actions)
        addAction(a);
}

QString PageHeader::title() const { return m_title->text(); }

// Only the shown text is upper-cased: setTitle("Settings") makes title() return "SETTINGS".
void PageHeader::setTitle(const QString &title) { m_title->setText(title.toUpper()); }

void PageHeader::addAction(QWidget *action)
{
    // A null action is dropped, so it never reaches actions() or the layout.
    if (!action)
        return;
    m_actions.append(action);
    m_row->addWidget(action, 0, Qt::AlignVCenter);
}

void PageHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::surfaceAlt);
    p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::border);
}
