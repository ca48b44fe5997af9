#pragma once
// The grid of the media library: as many columns as the width divided by 232 (rounded up), 12
// pixels apart, cards of width-to-height ratio 0.82, 100 pixels of space under the last row. The
// grid paints its cards itself, one picture per card drawn once and copied on every frame; only
// the cards in or near the view exist, so a library of thousands of images fetches and decodes
// only what is about to be seen, each image at its card's size.
#include "models/medialibraryitem.h"
#include "widgets/networkimage.h"

#include <QAbstractScrollArea>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <functional>

class ProgressRingClock;
class QNetworkReply;
class RowKeys;

// The preview of an image asset: fetched once it is near the view, decoded on a worker thread at
// the preview's size in device pixels, and kept in the image views' shared cache.
class MediaThumb : public QObject {
    Q_OBJECT
public:
    using Status = NetworkImage::Status;

    MediaThumb(const QString &url, QSize decodePixels, QObject *parent = nullptr);
    ~MediaThumb() override;

    Status status() const { return m_status; }
    QImage image() const { return m_image; }
    QString url() const { return m_url; }
    // Starts loading (once; a cached image is ready at once).
    void start();

Q_SIGNALS:
    void statusChanged();

private:
    void finish(QNetworkReply *reply, NetworkImage::Body &body);
    void setStatus(Status status);
    QString cacheKey() const;

    QString m_url;
    QSize m_target;
    Status m_status = Status::Idle;
    QImage m_image;
    QPointer<QNetworkReply> m_reply;
    QFutureWatcher<QImage> *m_decoding = nullptr;
};

// One asset while it is in or near the view: its preview (the image, or a file icon), its name,
// category chip, size and a copy button. Rectangles are in the card's own coordinates.
class MediaCard : public QObject {
    Q_OBJECT
public:
    MediaCard(const MediaLibraryItem &item, QSize size, const QFont &font, QSize decodePixels, QObject *parent = nullptr);

    const MediaLibraryItem &item() const { return m_item; }
    QSize size() const { return m_size; }
    // A new size (the grid was resized); the image keeps the size it was decoded at.
    void setSize(QSize size);
    // The preview of an image item, else null.
    MediaThumb *image() const { return m_image; }
    // Where the preview, the category chip (empty without a category) and the copy button lie.
    QRect previewRect() const;
    QRect chipRect() const;
    QRect copyRect() const;

    static constexpr int infoHeight = 58;

    // The card as painted without hover, drawn once per look (size, pixel ratio, image state).
    const QPixmap &picture(qreal dpr);
    // Paints the card at `topLeft`: its picture, the hovered copy button and the loading ring.
    void paint(QPainter &p, QPoint topLeft, qreal dpr, bool copyHover, qreal ringPhase);

private:
    void paintPicture(QPainter &p, qreal dpr) const;

    MediaLibraryItem m_item;
    QSize m_size;
    QFont m_font;
    MediaThumb *m_image = nullptr;
    QPixmap m_picture;
    MediaThumb::Status m_pictureStatus = MediaThumb::Status::Idle;
};

class MediaGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    using OnCopy = std::function<void(const QString &url)>;

    explicit MediaGrid(QWidget *parent = nullptr);

    void setItems(MediaLibraryItems items);
    const MediaLibraryItems &items() const { return m_items; }
    void setOnCopy(OnCopy onCopy) { m_onCopy = std::move(onCopy); }

    static constexpr int padding = 16;
    static constexpr int gap = 12;
    static constexpr int footer = 100;
    static constexpr double ratio = 0.82;
    // The columns for an available width: ceil(width / 232), at least one.
    static int columnsFor(int width);

    int columns() const;
    // A card's place in content coordinates (scroll offset 0).
    QRect cellRect(int index) const;
    // A card's place in the viewport's coordinates (scrolled).
    QRect viewRect(int index) const;
    int contentHeight() const;
    // The card of an item while it is in or near the view, else null.
    MediaCard *card(int index) const { return m_cards.value(index); }
    // The items that have a card now, in order.
    QList<int> cardIndexes() const;
    // The item under a point of the viewport, or -1.
    int indexAt(QPoint viewportPos) const;

    // Opens the image viewer on an image item's address; hands an item's address to the copy action.
    void openImage(int index);
    void copy(int index);
    // The keyboard's current card and its actions.
    RowKeys *keys() const { return m_keys; }

protected:
    void resizeEvent(QResizeEvent *) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    bool viewportEvent(QEvent *) override;

private:
    void updateScrollRange();
    void updateWindow();
    void updateRing();
    void setHover(int index, bool overCopy);
    int availableWidth() const;

    MediaLibraryItems m_items;
    OnCopy m_onCopy;
    // The cards are owned apart from the grid's children: they come and go while Qt walks those.
    QObject m_cardOwner;
    QHash<int, MediaCard *> m_cards;
    ProgressRingClock *m_ring;
    int m_hoverIndex = -1;
    bool m_hoverCopy = false;
    int m_pressIndex = -1;
    bool m_pressCopy = false;
    RowKeys *m_keys = nullptr;
};
