#pragma once
// One article of the public blog, full page: a header with a back button and the logo, then the
// article (cover, title, meta row, tags, body) or its loading and error states.
#include "models/blogpost.h"
#include "platform/state.h"

#include <QTextBrowser>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QVBoxLayout;

namespace marketing {

// The article's body: the post's HTML in a read-only browser that never navigates by itself.
// Links open outside the program only for http, https and mailto (relative ones resolved against
// the site); images load asynchronously over http and https only, through a bounded disk cache.
class ArticleBody : public QTextBrowser {
    Q_OBJECT
public:
    ArticleBody(const QString &html, const QUrl &site, QWidget *parent = nullptr);

    // Where a link of the body leads, or an invalid address when it must not be opened.
    static QUrl allowedLink(const QUrl &site, const QString &href);
    // The image addresses the body asked for, and those actually requested.
    const QStringList &requestedImages() const { return m_requested; }

    QVariant loadResource(int type, const QUrl &name) override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void styleLinks();
    void fetchImage(const QUrl &url, const QString &name);
    void fitHeight();

    QUrl m_site;
    QStringList m_requested;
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
