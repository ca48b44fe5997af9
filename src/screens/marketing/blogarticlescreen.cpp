/*
 * Shows one blog article by slug. BlogArticleScreen watches the blog post provider for that slug
 * and swaps the area under a fixed header between a loading view, an error box whose retry
 * invalidates the provider, and a scrolling article view. The article view stacks the cover,
 * title, meta row, tags, a rule and an ArticleBody. ArticleBody is a QTextBrowser that renders the
 * post's HTML under its own rules. It restyles links and opens them externally only for mailto or
 * for http/https with a host. It fetches only images that resolve to a network address, through
 * its own cached network manager, and draws them in its own object handler. Its height follows the
 * document, so the outer scroll area does the scrolling.
 */
#include "screens/marketing/blogarticlescreen.h"

#include "core/controls/iconview.h"
#include "core/providers/marketing_providers.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "models/marketingcopy.h"
#include "platform/urlopener.h"
#include "screens/marketing/marketingparts.h"
#include "widgets/flowlayout.h"
#include "widgets/liststateviews.h"
#include "widgets/marketingimage.h"
#include "widgets/networkimage.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace marketing {
namespace {

// 32 × 1024 × 1024 = 33,554,432 bytes at most in the article image cache.
constexpr qint64 articleDiskCacheBytes = 32LL * 1024 * 1024;

// The network access of article images: the process's manager with a bounded disk cache of its
// own, made on first use.
QNetworkAccessManager &articleImageNetwork()
{
    // The QPointer reads null once the manager is destroyed, and the owner check gives a new
    // Services instance a new manager instead of reusing one made under the old instance.
    static QPointer<QNetworkAccessManager> manager;
    static Services *owner = nullptr;
    if (!manager || owner != &Services::instance()) {
        owner = &Services::instance();
        // Parented to the Services network object, so the manager and its cache are destroyed
        // together with it.
        manager = new QNetworkAccessManager(&Services::instance().network());
        auto *cache = new QNetworkDiskCache(manager);
        // The cache lives in its own "article-images" folder under the program's writable cache
        // location.
        cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                 + QStringLiteral("/article-images"));
        cache->setMaximumCacheSize(articleDiskCacheBytes);
        manager->setCache(cache);
    }
    return *manager;
}

// A box of a 16:9 ratio holding one child.
class ArticleRatio : public QWidget {
public:
    // The child is reparented into the box, and resizeEvent keeps it filling the whole box.
    ArticleRatio(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child) { child->setParent(this); }
    bool hasHeightForWidth() const override { return true; }
    // Width 640 gives 360; width 375 gives 210.9375, rounded to 211.
    int heightForWidth(int w) const override { return int(std::lround(w * 9.0 / 16.0)); }
    QSize sizeHint() const override { return {640, 360}; }

protected:
    void resizeEvent(QResizeEvent *) override { m_child->setGeometry(rect()); }

private:
    QWidget *m_child;
};

// A tag of the article: rounded ends, the accent at 12 % as fill, the text in the accent.
class ArticleTag : public QWidget {
public:
    ArticleTag(QString text, QWidget *parent) : QWidget(parent), m_text(std::move(text))
    {
        setObjectName(QStringLiteral("articleTag"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(tagFont());
        // 20 pixels of width and 8 of height are added around the text; because paintEvent centres
        // the text, that is 10 and 4 on each side.
        return {fm.horizontalAdvance(m_text) + 20, fm.height() + 8};
    }

protected:
    QFont tagFont() const
    {
        QFont f = font();
        f.setPixelSize(11);
        return f;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(AppColors::primary, 0.12));
        // The radius is half the height, capped at 20, so a tag about 23 pixels tall gets fully
        // rounded ends.
        p.drawRoundedRect(QRectF(rect()), std::min(20.0, height() / 2.0), std::min(20.0, height() / 2.0));
        p.setFont(tagFont());
        p.setPen(AppColors::primary);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

QWidget *articleView(const BlogPost &post, const QUrl &site, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("articleScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("article"));
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, AppColors::background);
    content->setPalette(pal);
    content->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 32);
    column->setSpacing(12);
    // The cover is optional; when present it fills a 16:9 box with 12-pixel rounded corners.
    if (const auto cover = post.cover()) {
        auto *img = new MarketingImage(*cover, MarketingImage::Fit::Cover);
        img->setRadius(12);
        column->addWidget(new ArticleRatio(img, content));
    }
    QLabel *title = mkWrapLabel(post.title(), lightText(), 26, 800, content);
    title->setObjectName(QStringLiteral("articleTitle"));
    column->addWidget(title);

    // The meta row: the date part of the value, then the reading time; Italian in either language.
    auto *meta = new QWidget(content);
    meta->setObjectName(QStringLiteral("articleMeta"));
    auto *metaRow = new QHBoxLayout(meta);
    metaRow->setContentsMargins(0, 0, 0, 0);
    metaRow->setSpacing(0);
    if (post.publishedAt) {
        QLabel *date = mkLabel(post.publishedDateText(), mutedText(), 12, QFont::Normal, meta);
        date->setObjectName(QStringLiteral("articleDate"));
        metaRow->addWidget(date);
    }
    if (post.readingTimeMin > 0) {
        metaRow->addSpacing(8);
        QLabel *reading = mkLabel(QStringLiteral("· %1 min di lettura").arg(post.readingTimeMin), mutedText(), 12,
                                  QFont::Normal, meta);
        reading->setObjectName(QStringLiteral("articleReading"));
        metaRow->addWidget(reading);
    }
    metaRow->addStretch(1);
    // One line of minimum height keeps the row's place even when neither the date nor the reading
    // time is added.
    meta->setMinimumHeight(QFontMetrics(meta->font()).height());
    column->addWidget(meta);

    if (!post.tags.isEmpty()) {
        auto *tags = new QWidget(content);
        tags->setObjectName(QStringLiteral("articleTags"));
        auto *flow = new FlowLayout(tags, 6, 6);
        for (const QString &tag : post.tags)
            flow->addWidget(new ArticleTag(tag, tags));
        column->addWidget(tags);
    }
    column->addSpacing(8);
    // A 1-pixel rule; WA_StyledBackground lets its style sheet background paint.
    auto *line = new QWidget(content);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::css(AppColors::border)));
    column->addWidget(line);
    column->addSpacing(8);
    // The body gets the site address to resolve relative links and image addresses against.
    auto *body = new ArticleBody(post.content(), site, content);
    column->addWidget(body);
    // The stretch keeps a short article at the top of the viewport.
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget *articleError(const QString &errorText, const QString &slug, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("articleError"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    column->addWidget(new IconView(QStringLiteral("cloud_off"), mutedText(), 40, box), 0, Qt::AlignHCenter);
    QLabel *text = mkWrapLabel(errorText, softText(), 12, QFont::Normal, box);
    text->setObjectName(QStringLiteral("articleErrorText"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto *retry = new QPushButton(QStringLiteral("Riprova"), box);
    retry->setObjectName(QStringLiteral("articleRetry"));
    retry->setCursor(Qt::PointingHandCursor);
    retry->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 12px; background: transparent; }"
                                        "QPushButton:focus { border: 1px solid %1; }")
                             .arg(AppColors::css(AppColors::primary)));
    // Retry only invalidates the cached post for this slug; the slug is captured by value so the
    // lambda does not depend on the screen. Swapping the content is left to the screen's watch on
    // the same provider.
    QObject::connect(retry, &QPushButton::clicked, box,
                     [slug] { Services::instance().container().invalidate(blogPostProvider(slug)); });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

// The header strip: back button, centred logo, a 40-pixel box balancing the back button.
class ArticleHeader : public QWidget {
public:
    ArticleHeader(std::function<void()> back, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("articleHeader"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 9);
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("articleBack"));
        button->setIcon(Icons::icon(QStringLiteral("arrow_back"), softText(), 24));
        button->setIconSize(QSize(24, 24));
        button->setFixedSize(40, 40);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        // The back callback is moved into the lambda, which lives as long as the button's
        // connection.
        connect(button, &QToolButton::clicked, this, [back = std::move(back)] { back(); });
        row->addWidget(button);
        row->addStretch(1);
        auto *logo = new QLabel(this);
        logo->setPixmap(Icons::svg(QStringLiteral(":/assets/logos/logo-white.svg"), 110, devicePixelRatioF()));
        row->addWidget(logo, 0, Qt::AlignCenter);
        row->addStretch(1);
        // The 40 × 40 box matches the back button's size, so the stretches on both sides centre
        // the logo across the whole header.
        auto *balance = new QWidget(this);
        balance->setFixedSize(40, 40);
        row->addWidget(balance);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Fills the strip and then draws a 1-pixel border line along its bottom row.
        p.fillRect(rect(), AppColors::surfaceAlt);
        p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::border);
    }
};

} // namespace

ArticleBody::ArticleBody(const QString &html, const QUrl &site, QWidget *parent) : QTextBrowser(parent), m_site(site)
{
    setObjectName(QStringLiteral("articleBody"));
    // Clicks never navigate the browser itself; the anchorClicked handler below decides what
    // opens.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    // With both scroll bars off, the widget is sized to its document by fitHeight and the outer
    // article scroll area scrolls.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; border: none; padding: 0; color: #ffffff; }"));
    document()->setDocumentMargin(0);
    QFont f = font();
    f.setPixelSize(15); // 15.5 px: Qt takes whole pixel sizes
    document()->setDefaultFont(f);
    document()->setDefaultStyleSheet(QStringLiteral("body { color: #ffffff; line-height: 165%; } p { line-height: 165%; }"));
    // Relative addresses in the markup resolve against the site.
    document()->setBaseUrl(site);
    // The body draws its images itself: Qt's own image drawing would read any file or resource
    // the markup names when the network gives nothing.
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject, this);
    // The three passes after setHtml each walk the parsed document, so they must run after it:
    // restyle the links, fix line heights around images, then start the image fetches.
    setHtml(html);
    styleLinks();
    keepImageLinesUnstretched();
    requestImages();
    // The link is filtered through allowedLink; an invalid result means the click does nothing.
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        const QUrl target = allowedLink(m_site, link.toString());
        if (target.isValid())
            urlopener::openExternalUrl(target);
    });
    // Any change of the laid-out size, such as an image arriving, resizes the widget to fit.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF &) { fitHeight(); });
}

// Relative hrefs are resolved against the site, and the scheme is compared in lower case, so
// "HTTPS" passes. Only mailto, or http/https with a non-empty host, is returned; "https:" with no
// host, any other scheme, or unparsable text gives an invalid QUrl.
QUrl ArticleBody::allowedLink(const QUrl &site, const QString &href)
{
    const QUrl raw(href.trimmed());
    if (!raw.isValid())
        return {};
    const QUrl resolved = raw.isRelative() ? site.resolved(raw) : raw;
    const QString scheme = resolved.scheme().toLower();
    if (scheme == u"mailto")
        return resolved;
    if ((scheme == u"http" || scheme == u"https") && !resolved.host().isEmpty())
        return resolved;
    return {};
}

// Walks every fragment of every block and merges the colour and no-underline into anchor fragments
// only; each merge selects just that fragment.
void ArticleBody::styleLinks()
{
    // Every link of the parsed document in the fixed cyan, not underlined; the markup is untouched.
    QTextCursor cursor(document());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isAnchor())
                continue;
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setForeground(QColor(0x4E, 0xD8, 0xF0));
            format.setFontUnderline(false);
            cursor.mergeCharFormat(format);
        }
    }
}

void ArticleBody::keepImageLinesUnstretched()
{
    // The body's line height is a share of each line's own height, and the line of an inline
    // image is as tall as the image: 1.65 of a picture 240 pixels high leaves some 160 pixels
    // empty below it. A block that holds only images takes single lines; one that mixes images
    // and text keeps the text's spacing as a fixed gap after every line instead.
    QTextCursor cursor(document());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // Only proportional line heights above 100 % can stretch an image line, such as the
        // default style sheet's 165 %; other blocks are skipped.
        if (format.lineHeightType() != QTextBlockFormat::ProportionalHeight || format.lineHeight() <= 100)
            continue;
        // A block counts as having text only when some fragment other than an image has
        // non-whitespace text, so spaces around an image do not count.
        bool image = false;
        bool text = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            if (fragment.charFormat().isImageFormat())
                image = true;
            else if (!fragment.text().trimmed().isEmpty())
                text = true;
        }
        if (!image)
            continue;
        QTextBlockFormat single;
        if (text) {
            const QFont font = block.charFormat().font().resolve(document()->defaultFont());
            // The gap keeps the text's extra spacing in pixels: a font 18 pixels high at 165 %
            // gives 18 × 65 / 100 = 11.7 pixels after each line.
            const qreal gap = QFontMetricsF(font).height() * (format.lineHeight() - 100) / 100;
            single.setLineHeight(gap, QTextBlockFormat::LineDistanceHeight);
        } else {
            // A block holding only images goes back to 100 %, so each line is exactly as tall as
            // its image.
            single.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
        }
        cursor.setPosition(block.position());
        // Merging changes only the line height and keeps the block's other format properties.
        cursor.mergeBlockFormat(single);
    }
}

QUrl ArticleBody::allowedImage(const QUrl &site, const QString &source)
{
    // These checks run on the raw text before QUrl parses it.
    const QString text = source.trimmed();
    // A resource of the program (":/..."), a share or a scheme-relative address ("//host/...",
    // "\\host\...") never turns into a request, whatever the site's address.
    if (text.isEmpty() || text.startsWith(QLatin1Char(':')) || text.startsWith(QLatin1String("//"))
        || text.contains(QLatin1Char('\\')))
        return {};
    const QUrl raw(text);
    if (!raw.isValid())
        return {};
    QUrl resolved = raw;
    // A relative image address is resolved only when the site itself is a network address;
    // otherwise it loads nothing.
    if (raw.isRelative()) {
        if (!NetworkImage::isNetworkAddress(site.toString()))
            return {};
        resolved = site.resolved(raw);
    }
    if (!NetworkImage::isNetworkAddress(resolved.toString()))
        return {}; // file:, qrc:, data:, UNC and any other scheme load nothing
    return resolved;
}

QVariant ArticleBody::loadResource(int type, const QUrl &)
{
    // An empty answer, never a null one: on a null answer the document reads the address itself
    // (files, resources of the program, data: addresses). Style sheets and pages of the body are
    // never loaded; a background image stays empty.
    switch (type) {
    case QTextDocument::ImageResource: {
        // A 1×1 transparent image is a non-null answer that draws nothing.
        QImage nothing(1, 1, QImage::Format_ARGB32_Premultiplied);
        nothing.fill(Qt::transparent);
        return nothing;
    }
    case QTextDocument::HtmlResource:
    case QTextDocument::StyleSheetResource:
    case QTextDocument::MarkdownResource:
        return QString();
    // Any other resource type gets an empty byte array.
    default:
        return QByteArray();
    }
}

void ArticleBody::requestImages()
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            const QUrl url = allowedImage(m_site, fragment.charFormat().toImageFormat().name());
            // Each allowed address is fetched once per body: a picture used twice in an article
            // makes one request, and both places draw from m_images.
            if (url.isValid() && !m_requested.contains(url.toString())) {
                m_requested.append(url.toString());
                fetchImage(url);
            }
        }
    }
}

// The size used for layout. When both width and height are given, they are used before the image
// arrives. Otherwise the loaded image fills in the missing side by its aspect ratio: width 300 on
// a 1200 × 800 picture gives 300 × 200. Before the image arrives, it returns the default QSizeF.
QSizeF ArticleBody::intrinsicSize(QTextDocument *doc, int, const QTextFormat &format)
{
    const QTextImageFormat f = format.toImageFormat();
    const QUrl url = allowedImage(m_site, f.name());
    if (!url.isValid())
        return {}; // a refused image takes no room
    const QImage image = m_images.value(url.toString());
    const bool hasWidth = f.hasProperty(QTextFormat::ImageWidth) && f.width() > 0;
    const bool hasHeight = f.hasProperty(QTextFormat::ImageHeight) && f.height() > 0;
    QSizeF size;
    if (hasWidth && hasHeight) {
        size = QSizeF(f.width(), f.height());
    } else if (!image.isNull()) {
        const QSizeF natural = image.deviceIndependentSize();
        if (hasWidth)
            size = QSizeF(f.width(), f.width() * natural.height() / natural.width());
        else if (hasHeight)
            size = QSizeF(f.height() * natural.width() / natural.height(), f.height());
        else
            size = natural;
    }
    // Never wider than the column.
    const qreal column = doc->textWidth();
    // The image is scaled down evenly to fit the column: 300 × 200 in a 250-pixel column becomes
    // 250 × about 166.7.
    if (column > 0 && size.width() > column)
        size = QSizeF(column, size.height() * column / size.width());
    return size;
}

// Draws only a fetched image with an allowed address, stretched into the rectangle that
// intrinsicSize laid out; save and restore keep the smoothing hint from reaching later drawing.
void ArticleBody::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format)
{
    const QUrl url = allowedImage(m_site, format.toImageFormat().name());
    if (!url.isValid())
        return;
    const QImage image = m_images.value(url.toString());
    if (image.isNull() || rect.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(rect, image);
    painter->restore();
}

void ArticleBody::fetchImage(const QUrl &url)
{
    // Without a Services instance there is no network, so no fetch is started.
    if (!Services::hasInstance())
        return;
    QNetworkRequest request = NetworkImage::requestFor(url.toString());
    // PreferCache takes a cached copy, even a stale one, before the network.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply *reply = articleImageNetwork().get(request);
    const std::shared_ptr<NetworkImage::Body> body = NetworkImage::readBody(reply);
    QPointer<ArticleBody> self(this);
    const QString key = url.toString();
    connect(reply, &QNetworkReply::finished, this, [self, reply, key, body] {
        // The reply is deleted later on every path, including an error or a body that is already
        // gone.
        reply->deleteLater();
        if (!self || reply->error() != QNetworkReply::NoError)
            return;
        // Image data that does not decode leaves the image absent, so the address keeps drawing
        // nothing.
        const QImage image = QImage::fromData(body->take(reply));
        if (image.isNull())
            return;
        self->m_images.insert(key, image);
        // Lay the document out again so the image takes its place.
        self->document()->markContentsDirty(0, self->document()->characterCount());
        self->fitHeight();
        self->viewport()->update();
    });
}

// Lays the document out at the probed width, reads the height, then restores the old text width;
// the 4 pixels added match sizeHint and fitHeight.
int ArticleBody::heightForWidth(int width) const
{
    QTextDocument *doc = document();
    const qreal old = doc->textWidth();
    doc->setTextWidth(width);
    const int h = int(std::ceil(doc->size().height())) + 4;
    doc->setTextWidth(old);
    return h;
}

QSize ArticleBody::sizeHint() const { return {400, int(std::ceil(document()->size().height())) + 4}; }

void ArticleBody::resizeEvent(QResizeEvent *e)
{
    QTextBrowser::resizeEvent(e);
    // A new width rewraps the text, so the height is fitted again.
    fitHeight();
}

void ArticleBody::fitHeight()
{
    const int h = int(std::ceil(document()->size().height())) + 4;
    // A fixed height sets both the minimum and the maximum, so comparing with the minimum skips a
    // resize when nothing changed.
    if (minimumHeight() != h)
        setFixedHeight(h);
}

} // namespace marketing

using namespace marketing;

BlogArticleScreen::BlogArticleScreen(const QString &slug, QWidget *parent) : QWidget(parent), m_slug(slug)
{
    setObjectName(QStringLiteral("blogArticle"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::background);
    setPalette(pal);
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    // The header is added first, so each later content widget sits under it.
    m_body->addWidget(new ArticleHeader([this] { back(); }, this));
    // The watch handle is kept in m_post; each new state of the post goes to showPost.
    m_post = Services::instance().container().watch(blogPostProvider(m_slug), this,
                                                    [this](const state::AsyncValue<BlogPost> &v) { showPost(v); });
}

void BlogArticleScreen::back()
{
    Router &router = router::appRouter();
    // With nothing to pop, back does nothing.
    if (router.canPop())
        router.pop();
}

void BlogArticleScreen::setContent(QWidget *content, const QString &name)
{
    if (m_content) {
        // The old content is hidden now and deleted later, so a signal the old content is still
        // handling does not run on a destroyed widget.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    m_state = name;
    m_body->addWidget(content, 1);
}

void BlogArticleScreen::showPost(const state::AsyncValue<BlogPost> &value)
{
    // A refresh leaves the shown content in place; only a first load with no content shown falls
    // through.
    if (value.isRefreshing() && m_content)
        return;
    if (value.isLoading() && !value.valueOrNull()) {
        // Repeated loading states do not rebuild the loading view.
        if (m_state != u"loading")
            setContent(new ListLoadingView(this), QStringLiteral("loading"));
        return;
    }
    if (value.hasError()) {
        setContent(articleError(value.errorText(), m_slug, this), QStringLiteral("error"));
        return;
    }
    // The trailing slash makes relative addresses resolve under the site's path: with a base path
    // "/x" the base becomes "/x/", so "img" resolves to "/x/img" instead of replacing "x".
    const QUrl site(Services::instance().config().siteBaseUrl + u'/');
    setContent(articleView(value.value(), site, this), QStringLiteral("article"));
}
