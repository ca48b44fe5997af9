// The clients section of the home page and its endless logo strip.
#include "screens/marketing/homescreen.h"

#include "core/providers/marketing_providers.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "models/marketingcopy.h"
#include "screens/marketing/marketingparts.h"
#include "widgets/marketingimage.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QTimerEvent>
#include <cmath>
#include "widgets/plaintooltip.h"

namespace marketing {
namespace {

constexpr int marqueeTileWidth = 122;
constexpr int marqueeTileHeight = 64;
constexpr int marqueeGap = 12;
constexpr int marqueeMaxClients = 12;
constexpr int marqueeFadeWidth = 34;

// One client: the logo contained in the tile, or its initial.
class BrandTile : public QWidget {
public:
    BrandTile(const MarketingCustomer &client, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("brandTile"));
        setFixedSize(marqueeTileWidth, marqueeTileHeight);
        setToolTip(plaintooltip::plainToolTip(client.name));
        if (client.logoUrl) {
            auto *logo = new MarketingImage(*client.logoUrl, MarketingImage::Fit::Contain, this);
            logo->setPlaceholderFill(false);
            logo->setGeometry(16, 14, marqueeTileWidth - 32, marqueeTileHeight - 28);
        } else {
            m_initial = LogoMarquee::initialOf(client.name);
        }
    }
    QString initial() const { return m_initial; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColors::borderSubtle, 1));
        p.setBrush(AppColors::withOpacity(AppColors::background, 0.55));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        if (!m_initial.isEmpty()) {
            QFont f = font();
            f.setWeight(QFont::Bold);
            p.setFont(f);
            p.setPen(mutedText());
            p.drawText(rect(), Qt::AlignCenter, m_initial);
        }
    }

private:
    QString m_initial;
};

// The card: rounded, a vertical gradient from surface to surfaceAlt, an outline.
class ClientsCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, AppColors::surface);
        g.setColorAt(1, AppColors::surfaceAlt);
        p.setPen(QPen(AppColors::border, 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    }
};

} // namespace

LogoMarquee::LogoMarquee(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("logoMarquee"));
    setFixedHeight(marqueeTileHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The strip paints every one of its pixels opaque, the card's own paint beneath included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The tiles stand just below the strip: shown (so that their logos load) but never painted on
    // screen; they are drawn into the strip's picture instead.
    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("marqueeRow"));
    m_row->move(0, marqueeTileHeight);
    if (parent)
        parent->installEventFilter(this);
}

LogoMarquee::~LogoMarquee() = default;

int LogoMarquee::periodFor(int clientCount)
{
    const double ms = std::round(clientCount * 134.0 / 34.0 * 1000.0);
    return int(std::clamp(ms, 6000.0, 60000.0));
}

QString LogoMarquee::initialOf(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : name.size()).toUpper();
}

int LogoMarquee::periodMs() const { return periodFor(m_count); }
int LogoMarquee::tickMs() const { return m_count > 0 ? std::max(1, periodMs() / setWidth()) : 0; }
int LogoMarquee::tileCount() const { return int(m_row->children().size()); }
bool LogoMarquee::isRunning() const { return m_tick.isActive(); }
qreal LogoMarquee::shift() const { return m_shift; }

double LogoMarquee::passTimeMs() const
{
    const int period = periodMs();
    if (m_count == 0 || period <= 0)
        return 0;
    const double t = m_startMs + (m_clock.isValid() ? double(m_clock.nsecsElapsed()) / 1e6 : 0.0);
    return std::fmod(t, double(period));
}

void LogoMarquee::setClients(const MarketingCustomerList &clients)
{
    const MarketingCustomerList shown = clients.mid(0, marqueeMaxClients);
    const QList<QObject *> old = m_row->children();
    for (QObject *o : old)
        delete o;
    for (int copy = 0; copy < 2; ++copy)
        for (qsizetype i = 0; i < shown.size(); ++i) {
            auto *tile = new BrandTile(shown[i], m_row);
            tile->move(int((copy * shown.size() + i) * (marqueeTileWidth + marqueeGap)), 0);
            tile->show();
            for (MarketingImage *logo : tile->findChildren<MarketingImage *>())
                connect(logo, &MarketingImage::statusChanged, this, [this] { invalidate(); });
        }
    invalidate();
    m_row->resize(int(2 * shown.size() * (marqueeTileWidth + marqueeGap)), marqueeTileHeight);
    if (int(shown.size()) != m_count) {
        // A new count: one pass and its period belong to it, else the loop would jump. The row
        // keeps its progress through the pass.
        const double progress = m_count > 0 ? passTimeMs() / periodMs() : 0.0;
        m_count = int(shown.size());
        m_startMs = progress * periodMs();
        if (m_clock.isValid())
            m_clock.start();
        if (m_tick.isActive())
            m_tick.start(tickMs(), Qt::PreciseTimer, this);
    }
    place();
    syncRunning();
}

void LogoMarquee::place()
{
    const int pass = setWidth();
    const int shift = pass > 0 ? int(std::lround(passTimeMs() / periodMs() * pass)) : 0;
    if (shift == m_shift)
        return;
    // Only the row moves: the card beyond its right end (a row shorter than the strip) stays.
    const int rowEnd = 2 * pass - std::min(shift, m_shift);
    m_shift = shift;
    update(0, 0, std::min(width(), rowEnd), height());
}

void LogoMarquee::timerEvent(QTimerEvent *e)
{
    if (e->timerId() == m_tick.timerId())
        place();
    else
        QWidget::timerEvent(e);
}

void LogoMarquee::invalidate()
{
    m_ground = QPixmap();
    m_pass = QPixmap();
    update();
}

void LogoMarquee::ensurePictures()
{
    const std::array<QRgb, 6> colours{AppColors::background.rgba(), AppColors::surface.rgba(),
                                      AppColors::surfaceAlt.rgba(), AppColors::border.rgba(),
                                      AppColors::borderSubtle.rgba(), mutedText().rgba()};
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (colours != m_picturedColours || m_ground.size() != pixels || m_ground.devicePixelRatio() != dpr) {
        m_ground = QPixmap();
        m_pass = QPixmap();
    }
    m_picturedColours = colours;
    if (pixels.isEmpty())
        return;
    if (m_ground.isNull()) {
        // What the card paints beneath the strip, its children left out.
        m_ground = QPixmap(pixels);
        m_ground.setDevicePixelRatio(dpr);
        m_ground.fill(AppColors::background);
        if (QWidget *card = parentWidget())
            card->render(&m_ground, QPoint(), QRegion(geometry()), QWidget::RenderFlags());

        // The edges fade the moving band into the card.
        for (const bool left : {true, false}) {
            QPixmap fade(QSize(marqueeFadeWidth, height()) * dpr);
            fade.setDevicePixelRatio(dpr);
            fade.fill(Qt::transparent);
            QPainter fp(&fade);
            QLinearGradient g(left ? QPointF(0, 0) : QPointF(marqueeFadeWidth, 0),
                              left ? QPointF(marqueeFadeWidth, 0) : QPointF(0, 0));
            g.setColorAt(0, AppColors::surfaceAlt);
            g.setColorAt(1, AppColors::withOpacity(AppColors::surfaceAlt, 0.0));
            fp.fillRect(QRect(0, 0, marqueeFadeWidth, height()), g);
            fp.end();
            (left ? m_fadeLeft : m_fadeRight) = fade;
        }
    }
    const int pass = setWidth();
    if (m_pass.isNull() && pass > 0) {
        // One pass of tiles on the band of the card: the band is the same at every column but the
        // card's outline at the ends, so its middle column is stretched under the tiles.
        m_pass = QPixmap(QSize(pass, height()) * dpr);
        m_pass.setDevicePixelRatio(dpr);
        QPainter pp(&m_pass);
        const int middle = int(m_ground.width() / 2);
        pp.drawPixmap(QRectF(0, 0, pass, height()), m_ground, QRectF(middle, 0, 1, m_ground.height()));
        pp.end();
        m_row->render(&m_pass, QPoint(), QRegion(0, 0, pass, height()), QWidget::DrawChildren);
    }
}

void LogoMarquee::paintEvent(QPaintEvent *)
{
    ensurePictures();
    QPainter p(this);
    const int pass = setWidth();
    int covered = 0; // the row's right end: the card shows beyond it
    if (pass > 0 && !m_pass.isNull()) {
        // The row holds two passes.
        for (int copy = 0; copy < 2; ++copy) {
            const int x = copy * pass - m_shift;
            if (x < width() && x + pass > 0)
                p.drawPixmap(x, 0, m_pass);
        }
        covered = std::max(0, 2 * pass - m_shift);
    }
    if (covered < width()) {
        const qreal dpr = m_ground.devicePixelRatio();
        p.drawPixmap(QRectF(covered, 0, width() - covered, height()), m_ground,
                     QRectF(covered * dpr, 0, (width() - covered) * dpr, m_ground.height()));
    }
    p.drawPixmap(0, 0, m_fadeLeft);
    p.drawPixmap(width() - marqueeFadeWidth, 0, m_fadeRight);
}

QWidget *LogoMarquee::tileAt(const QPoint &pos) const
{
    const int pitch = marqueeTileWidth + marqueeGap;
    const int x = pos.x() + m_shift;
    if (x < 0 || pos.y() < 0 || pos.y() >= marqueeTileHeight || x % pitch >= marqueeTileWidth)
        return nullptr;
    const QList<QWidget *> tiles = m_row->findChildren<QWidget *>(QStringLiteral("brandTile"), Qt::FindDirectChildrenOnly);
    const int index = x / pitch;
    return index < tiles.size() ? tiles[index] : nullptr;
}

bool LogoMarquee::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        const QWidget *tile = tileAt(help->pos());
        if (tile && !tile->toolTip().isEmpty())
            QToolTip::showText(help->globalPos(), tile->toolTip(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

bool LogoMarquee::eventFilter(QObject *watched, QEvent *e)
{
    // The card's gradient follows its height: a new size paints a new ground.
    if (watched == parentWidget() && e->type() == QEvent::Resize)
        invalidate();
    return QWidget::eventFilter(watched, e);
}

void LogoMarquee::moveEvent(QMoveEvent *) { invalidate(); }

void LogoMarquee::syncRunning()
{
    // Moves only while it can be seen: a page laid over the home page, a window hidden to the tray
    // or minimised pauses it, and it resumes where it was.
    const bool run = isVisible() && m_mapped && m_count > 0;
    if (run == isRunning())
        return;
    if (run) {
        m_clock.start();
        m_tick.start(tickMs(), Qt::PreciseTimer, this);
        place();
    } else {
        m_startMs = passTimeMs();
        m_clock.invalidate();
        m_tick.stop();
    }
}

void LogoMarquee::showEvent(QShowEvent *)
{
    m_mapped = true;
    syncRunning();
}

void LogoMarquee::hideEvent(QHideEvent *e)
{
    // The window system hides a minimised window's widgets, which stay visible to Qt.
    if (e->spontaneous())
        m_mapped = false;
    syncRunning();
}

void LogoMarquee::resizeEvent(QResizeEvent *) { invalidate(); }

ClientsShowoff::ClientsShowoff(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("clientsShowoff"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    hide();
    m_clients = Services::instance().container().watch(
        marketingCustomersProvider, this, [this](const state::AsyncValue<MarketingCustomerList> &v) { showClients(v); });
}

void ClientsShowoff::showClients(const state::AsyncValue<MarketingCustomerList> &value)
{
    if (value.isRefreshing() || (value.isLoading() && !value.valueOrNull()))
        return;
    const MarketingCustomerList *clients = value.hasData() ? value.valueOrNull() : nullptr;
    if (!clients || clients->isEmpty()) {
        // Loading, failed or empty: the section takes no room at all.
        if (m_card) {
            m_card->deleteLater();
            m_card = nullptr;
            m_marquee = nullptr;
        }
        setVisible(false);
        return;
    }
    if (!m_card) {
        m_card = new ClientsCard(this);
        m_card->setObjectName(QStringLiteral("clientsCard"));
        auto *column = new QVBoxLayout(m_card);
        column->setContentsMargins(0, 20, 0, 20);
        column->setSpacing(6);
        QLabel *kicker = mkLabel(Mk::clientsKicker().toUpper(), AppColors::primary, 11, QFont::ExtraBold, m_card, 125);
        column->addWidget(kicker, 0, Qt::AlignHCenter);
        QLabel *title = mkLabel(Mk::whoTrustsUs(), lightText(), 19, QFont::ExtraBold, m_card);
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title, 0, Qt::AlignHCenter);
        QLabel *desc = mkWrapLabel(Mk::clientsDesc(), mutedText(), 12, QFont::Normal, m_card);
        desc->setAlignment(Qt::AlignCenter);
        desc->setContentsMargins(20, 0, 20, 8);
        column->addWidget(desc);
        m_marquee = new LogoMarquee(m_card);
        column->addWidget(m_marquee);
        m_column->addWidget(m_card);
    }
    setVisible(true);
    m_marquee->setClients(*clients);
}

} // namespace marketing
