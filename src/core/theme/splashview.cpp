/*
 * Builds the start-up splash: a LogoView sized from its drawing's proportions, 30 pixels above a
 * ProgressRing. Both are centred horizontally between two equal stretches, so the pair sits in the
 * middle of the page, over a background that paintEvent fills.
 */
#include "core/theme/splashview.h"

#include "core/controls/progressring.h"
#include "core/theme/appcolors.h"
#include "core/theme/assets.h"
#include "core/theme/icons.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The logo drawn at a fixed width, its height following the drawing.
class LogoView : public QWidget {
public:
    LogoView(QString path, int width, QWidget *parent) : QWidget(parent), m_path(std::move(path))
    {
        const QSizeF natural = Icons::svgSize(m_path);
        // The height keeps the drawing's proportions: a 420 by 120 drawing at width 210 gives
        // qRound(210 * 120 / 420) = 60. An empty natural size gives a height of 0 and avoids
        // dividing by a zero width.
        const int height = natural.isEmpty() ? 0 : qRound(width * natural.height() / natural.width());
        setFixedSize(width, height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, Icons::svg(m_path, width(), devicePixelRatioF()));
    }

private:
    QString m_path;
};

} // namespace

SplashView::SplashView(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This stretch and the last one share the spare height equally, which centres the logo and
    // ring vertically.
    column->addStretch(1);
    column->addWidget(new LogoView(assets::logoWhite(), 210, this), 0, Qt::AlignHCenter);
    column->addSpacing(30);
    m_ring = new ProgressRing(22, 2.4, AppColors::primary, this);
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void SplashView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}
