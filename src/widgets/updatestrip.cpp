/*
 * Shows a known update as a tinted band holding an icon, a one-line plain-text label, a progress
 * ring and a close button, laid out in one row. The band depends on three values: the update,
 * whether it is installing, and whether it was dismissed. Each setter stores one of them and calls
 * refresh, which works out from all three whether the band is visible and what each child shows.
 * When the services exist, the constructor watches the update-available provider, so every result
 * of the check goes through setUpdate.
 */
#include "widgets/updatestrip.h"

#include "core/controls/iconview.h"
#include "core/controls/progressring.h"
#include "core/theme/icons.h"
#include "core/providers/update_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

namespace {
// The font at a logical pixel size that may have a fraction.
QFont stripFont(qreal px, QFont::Weight weight)
{
    QFont f;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Turns logical pixels into points at the screen's vertical DPI, or at 96 if there is no
    // primary screen: 12.5 px at 96 DPI gives 12.5 × 72 / 96 = 9.375 pt.
    f.setPointSizeF(px * 72.0 / (screen ? screen->logicalDotsPerInchY() : 96.0));
    f.setWeight(weight);
    return f;
}
} // namespace

UpdateBanner::UpdateBanner(QWidget *parent)
    : QWidget(parent), m_icon(new IconView(QStringLiteral("download"), AppColors::primary, 18, this)),
      m_text(new QLabel(this)), m_ring(new ProgressRing(16, 2.0, AppColors::primary, this)),
      m_close(nullptr)
{
    setObjectName(QStringLiteral("updateBanner"));
    m_text->setObjectName(QStringLiteral("updateBannerText"));
    // Plain text makes any markup in the version string show as literal characters.
    m_text->setTextFormat(Qt::PlainText); // the version comes from the update server
    m_text->setFont(stripFont(12.5, QFont::DemiBold));
    m_text->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    m_text->setWordWrap(false);

    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("updateBannerDismiss"));
    close->setToolTip(QStringLiteral("Chiudi"));
    close->setCursor(Qt::PointingHandCursor);
    m_close = close;
    connect(close, &QToolButton::clicked, this, &UpdateBanner::dismiss);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 9);
    row->setSpacing(10);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    row->addWidget(m_ring, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Runs before the watch is set up, so the band starts hidden, since there is no update yet.
    refresh();
    if (Services::hasInstance()) {
        Services::instance().container().watch(updateAvailableProvider, this,
                                               [this](const state::AsyncValue<std::optional<UpdateInfo>> &value) {
                                                   const auto *info = value.valueOrNull();
                                                   // A result that is loading, has failed or holds no
                                                   // value becomes nullopt, and that hides the band.
                                                   setUpdate(info && value.hasData() ? *info : std::nullopt);
                                               });
    }
}

void UpdateBanner::setUpdate(const std::optional<UpdateInfo> &update)
{
    m_update = update;
    refresh();
}

void UpdateBanner::setInstalling(bool installing)
{
    m_installing = installing;
    refresh();
}

void UpdateBanner::dismiss()
{
    m_dismissed = true;
    refresh();
}

bool UpdateBanner::isShowing() const
{
    if (!m_update)
        return false;
    // A mandatory update ignores the dismissed flag, so the band stays visible.
    return !m_dismissed || m_update->mandatory;
}

void UpdateBanner::refresh()
{
    setVisible(isShowing());
    // With no update, visibility is all that matters, and the code below dereferences m_update.
    if (!m_update)
        return;
    m_icon->setColor(AppColors::primary);
    m_ring->setColor(AppColors::primary);
    if (m_installing)
        m_text->setText(QStringLiteral("Download e installazione in corso..."));
    else
        m_text->setText(QStringLiteral("È disponibile una nuova versione (%1).").arg(m_update->version));
    m_ring->setVisible(m_installing);
    // The close button is hidden while installing and for a mandatory update, because dismissing
    // could not hide the band then.
    m_close->setVisible(!m_installing && !m_update->mandatory);
    if (auto *close = qobject_cast<QToolButton *>(m_close))
        close->setIcon(Icons::icon(QStringLiteral("close"), AppColors::white(0.54), 16));
}

void UpdateBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A 12% tint of the primary colour fills the band, and a 40% line one pixel high runs along
    // its bottom edge.
    p.fillRect(rect(), AppColors::withOpacity(AppColors::primary, 0.12));
    p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::withOpacity(AppColors::primary, 0.40));
}
