#pragma once
// One article of the public blog, full page: a header with a back button and the logo, then the
// article (cover, title, meta row, tags, body) or its loading and error states.
#include "models/blogpost.h"
#include "platform/state.h"

#include <QHash>
#include <QImage>
#include <QTextBrowser>
#include <QTextObjectInterface>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QVBoxLayout;

namespace marketing {

// The article's body: the post's HTML in a read-only browser that never navigates by itself.
// Links open outside the program only for http, https and mailto (relative ones resolved against
// the site). Images load asynchronously over http and https only, through a bounded disk cache;
// the body draws them itself, so no other source (a file, a resource of the program, a data:
// address, a share) is ever read or shown.
class ArticleBody : public QTextBrowser, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    ArticleBody(const QString &html, const QUrl &site, QWidget *parent = nullptr);

    // Where a link of the body leads, or an invalid address when it must not be opened.
    static QUrl allowedLink(const QUrl &site, const QString &href);
    // Where an image of the body is fetched from, or an invalid address when it must not load.
    static QUrl allowedImage(const QUrl &site, const QString &source);
    // The web addresses of the body's images, in the order they were requested.
    const QStringList &requestedImages() const { return m_requested; }
    // The images that arrived, by their web address.
    const QHash<QString, QImage> &loadedImages() const { return m_images; }

    // Never lets the document read an address by itself: every kind of resource gets an empty
    // answer (images come through the body's own drawing).
    QVariant loadResource(int type, const QUrl &name) override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The body's images as the document lays them out and paints them.
    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void styleLinks();
    // Inline images take lines of their own height, not stretched by the body's line height.
    void keepImageLinesUnstretched();
    void requestImages();
    void fetchImage(const QUrl &url);
    void fitHeight();

    QUrl m_site;
    QStringList m_requested;
    QHash<QString, QImage> m_images;
};

} // namespace marketing

class BlogArticleScreen : public QWidget {
    Q_OBJECT
public:
    explicit BlogArticleScreen(const QString &slug, QWidget *parent = nullptr);

    QString slug() const { return m_slug; }
    // "loading", "error" or "article".
    QString stateName() const { return m_state; }
    // The back button's action.
    void back();

private:
    void showPost(const state::AsyncValue<BlogPost> &value);
    void setContent(QWidget *content, const QString &name);

    QString m_slug;
    QString m_state;
    QVBoxLayout *m_body;
    QWidget *m_content = nullptr;
    state::Subscription m_post;
};
