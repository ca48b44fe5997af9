#pragma once
// A raster image loaded from a web address, with its loading and error states.
//
// A web address (http or https) is fetched as it is through the shared network access manager, without the
// session's bearer token (attachment and media addresses are public). Decoded images are kept in
// a small process-wide cache, so that a view rebuilt with the same address shows it at once.
// A view that only ever shows the image small (a thumbnail in a grid) can ask for it to be
// decoded at its own size in device pixels, which keeps a grid of large photographs cheap.
// Image bodies are read up to maxBodyBytes and decoded on a worker thread, never on the window's;
// an image of more than maxPixels pixels is refused. Both show the error state.
#include <QByteArrayList>
#include <QColor>
#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;
class QNetworkRequest;
class ProgressRing;

// The transfer and the decode of one image view: one reply and one decode at a time, answered
// only to the view that asked. When the view goes, the reply is aborted and the decode cancelled.
class ImageLoad {
public:
    explicit ImageLoad(QObject *owner) : m_owner(owner) {}
    ~ImageLoad();
    ImageLoad(const ImageLoad &) = delete;
    ImageLoad &operator=(const ImageLoad &) = delete;

    // Fetches with `request`, its body read as NetworkImage reads bodies; `done` gets the body,
    // or nullopt when the transfer failed.
    void fetch(const QNetworkRequest &request, std::function<void(std::optional<QByteArray> body)> done);
    // Waits for `decoding`; `done` gets its image (null when there is none).
    void watch(QFuture<QImage> decoding, std::function<void(const QImage &image)> done);

private:
    QObject *m_owner;
    QPointer<QNetworkReply> m_reply;
    QFutureWatcher<QImage> *m_decoding = nullptr; // the decode under way
};

class NetworkImage : public QWidget {
    Q_OBJECT
public:
    enum class Status { Idle, Loading, Ready, Failed };
    // Cover fills the widget and crops; Contain fits the whole image inside it.
    enum class Fit { Cover, Contain };

    struct Look {
        Fit fit = Fit::Cover;
        int ringDiameter = 18;
        qreal ringStroke = 2.0;
        QColor ringColor;        // none: the accent
        int errorIconSize = 24;
        QColor errorIconColor;   // none: white at 38 %
        // Decode the image at the view's size in device pixels (as the fit needs it, never larger
        // than the image itself) instead of at full size. The size is the one the view has when
        // loading starts; such images are cached apart from the full-size ones.
        bool decodeAtViewSize = false;
        // With decodeAtViewSize: the deepest zoom the view offers, so that a zoomed image keeps
        // its detail (the decode size is the view's size times this, never larger than the image).
        qreal decodeZoom = 1.0;
    };

    // The most an image body may hold: a transfer stops as soon as its announced or received size
    // passes it. The one limit of every image the client loads from the network.
    static constexpr qint64 maxBodyBytes = 16LL * 1024 * 1024;
    // The most pixels an image may have (about 160 MB once decoded); larger ones are refused.
    static constexpr qint64 maxPixels = 40LL * 1000 * 1000;

    explicit NetworkImage(const QString &url, const Look &look, QWidget *parent = nullptr);
    explicit NetworkImage(const QString &url, QWidget *parent = nullptr) : NetworkImage(url, Look{}, parent) {}

    QString url() const { return m_url; }
    Status status() const { return m_status; }
    QImage image() const { return m_image; }
    const Look &look() const { return m_look; }

    // Zoom about the centre (1 = fitted) and a shift in logical pixels, applied after fitting.
    void setZoom(qreal scale, QPointF pan);
    qreal zoomScale() const { return m_scale; }
    QPointF zoomPan() const { return m_pan; }
    // Where the image is drawn at zoom 1 (empty while there is no image).
    QRectF fittedRect() const;

    // Whether the address is one the view fetches: an absolute http or https address with a host.
    // Any other address (file:, qrc:, data:, relative) shows the error state without a request.
    static bool isNetworkAddress(const QString &url);
    // The request the image is fetched with.
    static QNetworkRequest requestFor(const QString &url);
    // Forgets every cached image.
    static void clearCache();
    // The process-wide cache of decoded images, shared with other image views.
    static std::optional<QImage> cachedImage(const QString &url);
    static void cacheImage(const QString &url, const QImage &image);

    // The size a decode at view size asks for: `source` scaled to cover (or fit inside) `target`,
    // never larger than `source`. Empty when either is empty.
    static QSize decodeSizeFor(const QSize &source, const QSize &target, Fit fit);
    // An image body taken in as it arrives, in the pieces it came in (so that it is never copied
    // while it grows).
    struct Body {
        QByteArrayList pieces;
        qint64 size = 0;
        // The whole body: the pieces, then what is still to be read from the reply. Empties them.
        QByteArray take(QNetworkReply *reply);
    };
    // Takes the reply's body in as it arrives, into the body handed back. Once the body is known
    // to be larger than maxBodyBytes, what came is dropped and the reply aborted: it then ends
    // with an error.
    static std::shared_ptr<Body> readBody(QNetworkReply *reply);
    // An image body decoded at `target` device pixels as the fit needs (empty target: full size).
    // Null for bytes that are no image and for an image of more than maxPixels. Any thread.
    static QImage decodeBody(const QByteArray &bytes, const QSize &target, Fit fit);
    // decodeBody on a worker thread of the image views (two at most, which bounds the memory a
    // page of large images takes). Cancelling the future before it starts skips the work.
    static QFuture<QImage> decodeInBackground(QByteArray bytes, QSize target, Fit fit);

    QSize sizeHint() const override { return {72, 72}; }

Q_SIGNALS:
    void statusChanged(NetworkImage::Status status);

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void start();
    void decoded(const QImage &image);
    void setStatus(Status status);
    void placeRing();
    QString cacheKey() const;

    QString m_url;
    Look m_look;
    Status m_status = Status::Idle;
    QImage m_image;
    ImageLoad m_load{this};
    ProgressRing *m_ring = nullptr;
    qreal m_scale = 1.0;
    QPointF m_pan;
    QSize m_decodeTarget; // device pixels; empty: full size
    // The image scaled once to where it is drawn at zoom 1, so that repaints only copy pixels.
    QPixmap m_fitted;
    QRectF m_fittedTarget;
};
