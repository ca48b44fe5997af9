#include "screens/tickets/ticketdetail/attachments.h"

#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "screens/tickets/ticketdetail/detailcommon.h"
#include "screens/tickets/ticketdetail/detailwidgets.h"
#include "widgets/imageviewer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include "widgets/plaintooltip.h"

namespace ticketdetail {

namespace {
constexpr int thumbSize = 72;
constexpr int chipNameMaxWidth = 160;

NetworkImage::Look thumbLook()
{
    NetworkImage::Look look;
    look.fit = NetworkImage::Fit::Cover;
    look.ringDiameter = 18;
    look.ringStroke = 2.0;
    look.errorIconSize = 24;
    return look;
}

// Puts an attachment's address on the clipboard and says so.
void copy(QWidget *anchor, const QString &url)
{
    QGuiApplication::clipboard()->setText(url);
    showSnack(anchor, QStringLiteral("Attachment link copied to clipboard"), 4000);
}

} // namespace

// ---- ImageThumb ----

ImageThumb::ImageThumb(const Media &media, QStringList images, int imageIndex, QWidget *parent)
    : NetworkImage(media.url, thumbLook(), parent), m_address(media.url), m_images(std::move(images)),
      m_index(imageIndex), m_hold(new QTimer(this))
{
    setObjectName(QStringLiteral("imageThumb"));
    setFixedSize(thumbSize, thumbSize);
    setCursor(Qt::PointingHandCursor);
    setToolTip(plaintooltip::plainToolTip(media.name));
    m_hold->setSingleShot(true);
    m_hold->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(m_hold, &QTimer::timeout, this, [this] {
        if (!m_pressed)
            return;
        m_held = true;
        copy(this, m_address);
    });
}

void ImageThumb::open() { imageviewer::showImageLightbox(this, m_images, m_index); }

void ImageThumb::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_held = false;
    m_hold->start();
}

void ImageThumb::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_hold->stop();
    const bool tap = m_pressed && !m_held && rect().contains(e->position().toPoint());
    m_pressed = false;
    m_held = false;
    if (tap)
        open();
}

void ImageThumb::paintEvent(QPaintEvent *e)
{
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::inputFill);
    }
    NetworkImage::paintEvent(e);
    QPainter p(this);
    p.setPen(QPen(AppColors::border, 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---- FileChip ----

FileChip::FileChip(const Media &media, QWidget *parent) : QWidget(parent), m_address(media.url)
{
    setObjectName(QStringLiteral("fileChip"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setToolTip(plaintooltip::plainToolTip(media.url));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(6);
    auto *clip = new QLabel(this);
    clip->setPixmap(Icons::pixmap(QStringLiteral("attach_file"), AppColors::white(0.7), 16, devicePixelRatioF()));
    row->addWidget(clip);
    auto *name = new ElidedLabel(media.name, this);
    name->setObjectName(QStringLiteral("fileName"));
    QFont f;
    f.setPixelSize(13);
    name->setFont(f);
    name->setMaximumWidth(chipNameMaxWidth);
    row->addWidget(name);
    auto *copy = new QLabel(this);
    copy->setPixmap(Icons::pixmap(QStringLiteral("content_copy"), dimmed(), 14, devicePixelRatioF()));
    row->addWidget(copy);
    for (QWidget *w : {static_cast<QWidget *>(clip), static_cast<QWidget *>(name), static_cast<QWidget *>(copy)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FileChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_hover ? AppColors::surfaceHover : AppColors::surface);
    p.setPen(QPen(AppColors::border, 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void FileChip::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void FileChip::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

void FileChip::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_pressed = true;
}

void FileChip::mouseReleaseEvent(QMouseEvent *e)
{
    const bool tap = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressed = false;
    if (tap)
        copy(this, m_address);
}

// ---- Attachments ----

Attachments::Attachments(const QList<Media> &media, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("attachments"));
    auto *flow = new FlowLayout(this, 8, 8);
    const QStringList images = imageUrls(media);
    for (int i = 0; i < media.size(); ++i) {
        const Media &m = media[i];
        if (m.isImage())
            flow->addWidget(new ImageThumb(m, images, imageIndex(media, i), this));
        else
            flow->addWidget(new FileChip(m, this));
    }
}

} // namespace ticketdetail
