/*
 * Builds the attachment tiles. Attachments walks the media list in order and puts an ImageThumb
 * for each image and a FileChip for any other file into a flow layout with 8 px gaps. Each thumb
 * gets every image address of the list plus its own index among them, so the viewer opens on that
 * image. A thumb tells a tap from a long press with a single-shot timer and m_held: the timer
 * copies the address, and the click that the release then produces is swallowed. A chip copies its
 * address on any click.
 */
#include "screens/tickets/ticketdetail/attachments.h"

#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "screens/tickets/ticketdetail/detailcommon.h"
#include "screens/tickets/ticketdetail/detailwidgets.h"
#include "widgets/imageviewer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include "widgets/plaintooltip.h"

namespace ticketdetail {

namespace {
// Thumbs are 72 px squares; the picture sits 1 px inside, leaving the outline that paintEvent
// draws visible.
constexpr int thumbSize = 72;
constexpr int chipNameMaxWidth = 160;

// Cover fit fills the whole square with the picture and crops what overflows.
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
    // Shared by the thumb's long press and Ctrl+C and by the chip's click, so all three give the
    // same snack message.
    QGuiApplication::clipboard()->setText(url);
    showSnack(anchor, QStringLiteral("Attachment link copied to clipboard"), 4000);
}

} // namespace

// ---- ImageThumb ----

ImageThumb::ImageThumb(const Media &media, QStringList images, int imageIndex, QWidget *parent)
    : Clickable(parent), m_address(media.url), m_images(std::move(images)), m_index(imageIndex),
      m_image(new NetworkImage(media.url, thumbLook(), this)), m_hold(new QTimer(this))
{
    setObjectName(QStringLiteral("imageThumb"));
    setFixedSize(thumbSize, thumbSize);
    setToolTip(plaintooltip::plainToolTip(media.name));
    setAccessibleName(media.name);
    setAccessibleDescription(QStringLiteral("Opens the image; Ctrl+C copies its link"));
    // Inside the outline, which the square draws around it.
    m_image->setGeometry(rect().adjusted(1, 1, -1, -1));
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hold->setSingleShot(true);
    // The hold time follows the platform's own press-and-hold interval rather than a fixed number.
    m_hold->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(m_hold, &QTimer::timeout, this, [this] {
        // When the timer fires after the button is no longer held down (for example the pointer
        // was dragged off it), nothing is copied.
        if (!isDown())
            return;
        m_held = true;
        copy(this, m_address);
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The release that ends a long press opens nothing.
        if (std::exchange(m_held, false))
            return;
        open();
    });
}

void ImageThumb::open() { imageviewer::showImageLightbox(this, m_images, m_index); }

void ImageThumb::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        // Each left press clears the flag, so an earlier long press cannot swallow this press's
        // click.
        m_held = false;
        m_hold->start();
    }
    Clickable::mousePressEvent(e);
}

void ImageThumb::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_hold->stop();
    Clickable::mouseReleaseEvent(e);
    // (The click of this release, if any, has been handled: a long press let go outside the
    // square leaves nothing behind for the next press.)
    m_held = false;
}

void ImageThumb::keyPressEvent(QKeyEvent *e)
{
    // The platform's Copy shortcut is accepted here so it does not travel on to the parent.
    if (e->matches(QKeySequence::Copy)) {
        e->accept();
        copy(this, m_address);
        return;
    }
    Clickable::keyPressEvent(e);
}

void ImageThumb::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Only the fill and the outline are drawn here; the NetworkImage child paints the picture on
    // top.
    p.fillRect(rect(), AppColors::inputFill);
    p.setPen(QPen(AppColors::border, 1));
    // The half-pixel inset puts the 1 px pen exactly on the edge pixels.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---- FileChip ----

FileChip::FileChip(const Media &media, QWidget *parent) : Clickable(parent)
{
    setObjectName(QStringLiteral("fileChip"));
    // Hover events are needed for hoverChanged, which the header overrides to repaint with the
    // hover fill.
    setAttribute(Qt::WA_Hover);
    setToolTip(plaintooltip::plainToolTip(media.url));
    setAccessibleName(media.name);
    setAccessibleDescription(QStringLiteral("Copies the attachment's link"));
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
    // Long names are cut at 160 px so the chip stays within the flow.
    name->setMaximumWidth(chipNameMaxWidth);
    row->addWidget(name);
    auto *copyMark = new QLabel(this);
    copyMark->setPixmap(Icons::pixmap(QStringLiteral("content_copy"), dimmed(), 14, devicePixelRatioF()));
    row->addWidget(copyMark);
    // The children let presses through, so a click anywhere on the chip reaches the chip.
    for (QWidget *w : {static_cast<QWidget *>(clip), static_cast<QWidget *>(name), static_cast<QWidget *>(copyMark)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QString address = media.url;
    setOnClicked([this, address] { copy(this, address); });
}

void FileChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), isHovered() ? AppColors::surfaceHover : AppColors::surface);
    p.setPen(QPen(AppColors::border, 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---- Attachments ----

Attachments::Attachments(const QList<Media> &media, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("attachments"));
    auto *flow = new FlowLayout(this, 8, 8);
    // Built once for the list. imageIndex maps a place in media to a place among the images: for
    // media [file, image, image], the third item opens the viewer at image 1.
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
