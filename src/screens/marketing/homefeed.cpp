// The featured article and the feed of the home page.
#include "screens/marketing/homescreen.h"

#include "core/controls/iconview.h"
#include "core/controls/skeletonbox.h"
#include "core/providers/marketing_providers.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "models/marketingcopy.h"
#include "screens/marketing/marketingparts.h"
#include "widgets/flowlayout.h"
#include "widgets/marketingimage.h"
#include "widgets/rowlayout.h"
#include "widgets/ticketcard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace marketing {

// Builds the meta row's texts in order: the relative publish time only when publishedAt is set,
// then the reading time only when it is above zero, so a post with neither gives an empty list.
// Compact rows use the short unit "min" and full rows use Mk::minRead(); for example,
// readingTimeMin 5 in a compact row gives "· 5 min". The caller passes `now`, so the result
// depends only on the arguments.
QStringList metaRowTexts(const BlogPost &post, bool compact, const QDateTime &now)
{
    QStringList out;
    if (post.publishedAt)
        out.append(ticketcard::relativeTimeText(post.publishedAt->toDateTime(), now));
    if (post.readingTimeMin > 0)
        out.append(QStringLiteral("· %1 %2").arg(post.readingTimeMin).arg(compact ? QStringLiteral("min") : Mk::minRead()));
    return out;
}

// Lays out metaRowTexts as labels in a centred FlowLayout, so items wrap on a narrow card instead
// of widening it. Compact rows use 11 px labels and full rows use 12 px. Only a full row gets a
// tag chip, and only for the first tag.
QWidget *makeMetaRow(const BlogPost &post, bool compact, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("metaRow"));
    auto *flow = new FlowLayout(row, 8, 6);
    flow->setItemsCentered(true);
    // The clock is read once per row, in UTC, when the row is built, so the relative time stays
    // fixed until the row is rebuilt.
    for (const QString &text : metaRowTexts(post, compact, QDateTime::currentDateTimeUtc()))
        flow->addWidget(mkLabel(text, mutedText(), compact ? 11 : 12, QFont::Normal, row));
    if (!compact && !post.tags.isEmpty())
        flow->addWidget(new TagChip(post.tags.first(), row));
    return row;
}

namespace {

// Opens the article of a post over the home page; the slug travels as one encoded segment.
void openArticle(const QString &slug)
{
    // Percent-encoding keeps the slug in one path segment; for example, a slug "a/b" becomes
    // "a%2Fb" and cannot add a path level.
    const QString path = QStringLiteral("/marketing/blog/") + QString::fromLatin1(QUrl::toPercentEncoding(slug));
    // The router pointer and the path are captured by value, so the spawned task does not depend
    // on this function's frame after it returns.
    Router *router = &router::appRouter();
    // The push runs in a detached coroutine, its result is discarded, and openArticle returns
    // before navigation finishes.
    async::spawn([router, path]() -> QCoro::Task<> {
        Location loc(path);
        (void)co_await router->push(std::move(loc));
    });
}

// A 16:9 box that keeps its aspect ratio in a column.
class RatioBox : public QWidget {
public:
    // The child is reparented here but not placed in any layout, so resizeEvent alone sets its
    // geometry.
    RatioBox(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child)
    {
        child->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    bool hasHeightForWidth() const override { return true; }
    // The height follows the width at 16:9, rounded to the nearest pixel: 320 gives 180, and 350
    // gives 196.875, which rounds to 197.
    int heightForWidth(int w) const override { return int(std::lround(w * 9.0 / 16.0)); }
    QSize sizeHint() const override { return {320, 180}; }

protected:
    // Without this the child would keep its own geometry, because there is no layout to stretch it
    // over the box.
    void resizeEvent(QResizeEvent *) override { m_child->setGeometry(rect()); }

private:
    QWidget *m_child;
};

// A plain fill of the input colour, for a post without a cover, with an optional icon.
class CoverFill : public QWidget {
public:
    // The radius is used for the fill's corners. An empty icon name leaves a plain rounded fill.
    CoverFill(qreal radius, QString icon, QWidget *parent) : QWidget(parent), m_radius(radius), m_icon(std::move(icon)) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::inputFill);
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
        if (!m_icon.isEmpty())
            Icons::paint(p, QRectF((width() - 24) / 2.0, (height() - 24) / 2.0, 24, 24), m_icon, mutedText());
    }

private:
    qreal m_radius;
    QString m_icon;
};

// Uses post.cover() when it yields a value, shown as a MarketingImage filling the box in Cover
// mode with the given corner radius. Otherwise it returns a CoverFill, where noCoverIcon may be
// empty for no icon.
QWidget *coverOf(const BlogPost &post, qreal radius, const QString &noCoverIcon, QWidget *parent)
{
    if (const auto cover = post.cover()) {
        auto *img = new MarketingImage(*cover, MarketingImage::Fit::Cover, parent);
        img->setRadius(radius);
        return img;
    }
    return new CoverFill(radius, noCoverIcon, parent);
}

// The accent badge over the featured cover.
class FeaturedBadge : public QWidget {
public:
    // Mouse events pass through the badge to the widget beneath it, so a tap on the badge still
    // reaches the featured card's tap handler. The label is upper-cased once, and the size is
    // fixed from sizeHint at construction.
    explicit FeaturedBadge(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("featuredBadge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_text = Mk::featuredKicker().toUpper();
        setFixedSize(sizeHint());
    }
    // The width is the text advance plus 30: 8 px of left padding, a 12 px star, a 4 px gap, and
    // room on the right. For a 60 px advance the badge is 90 wide and its text box runs from x 24
    // to 86.
    QSize sizeHint() const override { return {QFontMetrics(badgeFont()).horizontalAdvance(m_text) + 14 + 12 + 4, 22}; }
    QString text() const { return m_text; }

protected:
    QFont badgeFont() const
    {
        QFont f = font();
        f.setPixelSize(10);
        f.setWeight(QFont::ExtraBold);
        return f;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::primary);
        // A corner radius of half the height turns the 22 px badge into a pill.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // The 12 px star is centred vertically, so (22 - 12) / 2 puts its top at y 5.
        Icons::paint(p, QRectF(8, (height() - 12) / 2.0, 12, 12), QStringLiteral("star_filled"), Qt::black);
        p.setFont(badgeFont());
        p.setPen(Qt::black);
        p.drawText(QRectF(24, 0, width() - 28, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }

private:
    QString m_text;
};

// Declared ahead because featuredArticle uses it, while ElidedText and this function's body come
// later in the file.
QLabel *elided(const QString &text, int lines, const QColor &color, qreal px, int weight, QWidget *parent);

// The featured card stacks a 16:9 cover with the badge floated over it, then a block of text: a
// title with no line limit, an optional excerpt, and the full meta row. Tapping anywhere on the
// card opens the post's article.
QWidget *featuredArticle(const BlogPost &post, QWidget *parent)
{
    auto *card = new MkCard(16, solid([] { return AppColors::surface; }), [] { return AppColors::border; }, parent);
    card->setObjectName(QStringLiteral("featuredArticle"));
    card->setProperty("slug", post.slug);
    auto *column = new QVBoxLayout(card);
    // The 1 px side and top margins let the cover nearly reach the card's edge; its radius 15 is
    // set one less than the card's first argument.
    column->setContentsMargins(1, 1, 1, 16);
    column->setSpacing(8);
    auto *cover = new RatioBox(coverOf(post, 15, QString(), card), card);
    // The badge is a second child of the RatioBox and is not in any layout, so it keeps the fixed
    // position (12, 12). Raising it keeps it above the cover child.
    auto *badge = new FeaturedBadge(cover);
    badge->move(12, 12);
    badge->raise();
    column->addWidget(cover);
    auto *text = new QVBoxLayout();
    text->setContentsMargins(15, 6, 15, 0);
    text->setSpacing(8);
    QLabel *title = mkWrapLabel(post.title(), lightText(), 20, QFont::ExtraBold, card);
    title->setObjectName(QStringLiteral("postTitle"));
    text->addWidget(title);
    const QString excerpt = post.excerpt();
    if (!excerpt.isEmpty()) {
        // At most three whole lines, the last cut with "…" when the excerpt goes on.
        QLabel *ex = elided(excerpt, 3, softText(), 13.5, QFont::Normal, card);
        ex->setObjectName(QStringLiteral("postExcerpt"));
        text->addWidget(ex);
    }
    text->addWidget(makeMetaRow(post, false, card));
    column->addLayout(text);
    // The slug is copied so the tap lambda does not refer to `post`, which may no longer exist
    // when the card is tapped.
    const QString slug = post.slug;
    card->setOnTap([slug] { openArticle(slug); });
    return card;
}

// A one-line label cut with an ellipsis, or at most `lines` lines.
class ElidedText : public QLabel {
public:
    // The Ignored horizontal policy keeps a long text from widening the layout: the label takes
    // whatever width it is given and re-cuts its text on each resize. Word wrap is on only when
    // more than one line is allowed.
    ElidedText(const QString &text, int lines, QWidget *parent) : QLabel(parent), m_full(text), m_lines(lines)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(lines > 1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(text);
    }
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        // The base handler runs first, so width() already holds the new size when the text is cut.
        QLabel::resizeEvent(e);
        const QFontMetrics fm(font());
        // Only what the lines can show is measured and laid out, whatever the text's length.
        if (m_lines <= 1) {
            // Single-line mode cuts the text to the current width and leaves the height to the
            // label's own size hint.
            setText(rowlayout::elideLine(m_full, font(), width()));
            return;
        }
        // The width is clamped to at least 1, so a label not yet laid out (width 0) never passes a
        // zero width to elideLines.
        const QStringList lines = rowlayout::elideLines(m_full, font(), std::max(1, width()), m_lines);
        const QString shown = lines.join(QLatin1Char('\n'));
        // The text is replaced only when the cut lines differ from what is already shown.
        if (text() != shown)
            setText(shown);
        // The height is pinned to the number of lines shown, with at least one: two lines at an 18
        // px line spacing give 36, and an empty result still gives 18.
        setFixedHeight(fm.lineSpacing() * std::max(1, int(lines.size())));
    }

private:
    QString m_full;
    int m_lines;
};

// Makes an ElidedText, then applies a whole pixel size, a weight and a WindowText colour. lround
// rounds halves away from zero, so 13.5 becomes 14 and 14.5 becomes 15.
QLabel *elided(const QString &text, int lines, const QColor &color, qreal px, int weight, QWidget *parent)
{
    auto *l = new ElidedText(text, lines, parent);
    QFont f = l->font();
    f.setPixelSize(int(std::lround(px)));
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

// A feed card is a row with a fixed 104×78 thumbnail at the top left and a text column beside it.
// The column holds a title of at most two lines, an optional one-line excerpt and a compact meta
// row. Posts without a cover show the "article" icon.
QWidget *feedCard(const BlogPost &post, QWidget *parent)
{
    auto *card = new MkCard(12, solid([] { return AppColors::surface; }), [] { return AppColors::borderSubtle; }, parent);
    card->setObjectName(QStringLiteral("feedCard"));
    card->setProperty("slug", post.slug);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 12, 10);
    row->setSpacing(12);
    QWidget *thumb = coverOf(post, 9, QStringLiteral("article"), card);
    thumb->setFixedSize(104, 78);
    row->addWidget(thumb, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout();
    column->setSpacing(4);
    QLabel *title = elided(post.title(), 2, lightText(), 14.5, QFont::Bold, card);
    title->setObjectName(QStringLiteral("postTitle"));
    column->addWidget(title);
    const QString excerpt = post.excerpt();
    if (!excerpt.isEmpty()) {
        QLabel *ex = elided(excerpt, 1, mutedText(), 12, QFont::Normal, card);
        ex->setObjectName(QStringLiteral("postExcerpt"));
        column->addWidget(ex);
    }
    column->addWidget(makeMetaRow(post, true, card));
    // The stretch keeps the texts at the top of the column when the thumbnail is taller than them.
    column->addStretch(1);
    // A stretch of 1 gives the text column all the width the fixed thumbnail leaves.
    row->addLayout(column, 1);
    const QString slug = post.slug;
    card->setOnTap([slug] { openArticle(slug); });
    return card;
}

// The skeleton mirrors the loaded layout: a 16:9 block in place of the featured cover, two bars
// for its title and meta row, then three rows shaped like feed cards with a 104×78 thumbnail block
// and three narrowing bars.
QWidget *feedSkeleton(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("feedSkeleton"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The SkeletonBoxes are created without a parent; adding them to the layout reparents them
    // into `box`.
    column->addWidget(new RatioBox(new SkeletonBox(SkeletonBox::fill, SkeletonBox::fill, 16), box));
    column->addWidget(new SkeletonBox(240, 20), 0, Qt::AlignLeft);
    column->addWidget(new SkeletonBox(180, 14), 0, Qt::AlignLeft);
    for (int i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout();
        row->setSpacing(12);
        row->addWidget(new SkeletonBox(104, 78, 9), 0, Qt::AlignTop);
        auto *bars = new QVBoxLayout();
        bars->setSpacing(8);
        bars->addWidget(new SkeletonBox(200, 14), 0, Qt::AlignLeft);
        bars->addWidget(new SkeletonBox(150, 12), 0, Qt::AlignLeft);
        bars->addWidget(new SkeletonBox(90, 10), 0, Qt::AlignLeft);
        bars->addStretch(1);
        row->addLayout(bars, 1);
        column->addLayout(row);
    }
    return box;
}

// The error block shows an icon, a message and a flat retry button. Retry only invalidates
// blogPostsProvider and does not rebuild anything here: the new value reaches showPosts through
// FeaturedAndFeed's subscription, which replaces this block.
QWidget *feedError(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("feedError"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(8);
    column->addWidget(new IconView(QStringLiteral("cloud_off"), mutedText(), 40, box), 0, Qt::AlignHCenter);
    column->addWidget(mkLabel(Mk::loadError(), softText(), 13, QFont::Normal, box), 0, Qt::AlignHCenter);
    auto *retry = new QPushButton(Mk::retry(), box);
    retry->setObjectName(QStringLiteral("feedRetry"));
    retry->setFlat(true);
    retry->setCursor(Qt::PointingHandCursor);
    // The plain outline is removed, and a 1 px accent border on focus shows keyboard focus
    // instead.
    retry->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 12px; background: transparent; }"
                                        "QPushButton:focus { outline: none; border: 1px solid %1; }")
                             .arg(AppColors::css(AppColors::primary)));
    // The connection's context is `box`, so the lambda is dropped when the error block is deleted.
    QObject::connect(retry, &QPushButton::clicked, box, [] { Services::instance().container().invalidate(blogPostsProvider); });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    return box;
}

} // namespace

// The column starts empty. Every value of blogPostsProvider is handled by showPosts, and m_posts
// holds the subscription for as long as this widget lives.
FeaturedAndFeed::FeaturedAndFeed(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("featuredAndFeed"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    m_posts = Services::instance().container().watch(blogPostsProvider, this,
                                                     [this](const state::AsyncValue<BlogPostList> &v) { showPosts(v); });
}

// Removes every layout item from the front, including the spacing added before the feed heading.
// Widgets are hidden at once so they vanish immediately, and they are deleted later through the
// event loop. m_state is not touched here; each caller sets it after rebuilding.
void FeaturedAndFeed::clear()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_feedCount = 0;
}

void FeaturedAndFeed::showPosts(const state::AsyncValue<BlogPostList> &value)
{
    // A reload keeps what is shown until its result lands.
    if (value.isLoading() && !value.valueOrNull()) {
        // A load with no value yet adds the skeleton only when nothing has been shown (m_state
        // empty). A skeleton already shown is left as it is, and error, empty or posts views stay
        // until a result arrives.
        if (m_state.isEmpty() || m_state == u"skeleton") {
            if (m_state.isEmpty()) {
                m_column->addWidget(feedSkeleton(this));
                m_state = QStringLiteral("skeleton");
            }
            return;
        }
        return;
    }
    // A refreshing value also leaves the current view untouched.
    if (value.isRefreshing())
        return;
    // Every other value rebuilds the column from scratch, so an error, an empty list and posts
    // never appear together.
    clear();
    if (value.hasError()) {
        m_column->addWidget(feedError(this));
        m_state = QStringLiteral("error");
        return;
    }
    // A missing value is treated as an empty list and falls into the empty-feed branch.
    const BlogPostList posts = value.valueOrNull() ? *value.valueOrNull() : BlogPostList();
    if (posts.isEmpty()) {
        QLabel *empty = mkLabel(Mk::emptyFeed(), softText(), 13, QFont::Normal, this);
        empty->setObjectName(QStringLiteral("emptyFeed"));
        empty->setAlignment(Qt::AlignCenter);
        m_column->addWidget(empty);
        m_state = QStringLiteral("empty");
        return;
    }
    m_column->addWidget(featuredArticle(posts.first(), this));
    // The feed takes the posts after the first, up to six: 1 post gives 0 cards, 4 give 3, and 10
    // give 6.
    const qsizetype feed = std::min<qsizetype>(posts.size() - 1, 6);
    // The heading and its 8 px spacing appear only when at least one feed card follows.
    if (feed > 0) {
        QLabel *heading = mkLabel(Mk::feedTitle(), lightText(), 18, QFont::ExtraBold, this);
        heading->setObjectName(QStringLiteral("feedTitle"));
        m_column->addSpacing(8);
        m_column->addWidget(heading);
        for (qsizetype i = 1; i <= feed; ++i)
            m_column->addWidget(feedCard(posts[i], this));
    }
    // feedCount() reports the number of cards built, which is 0 when only the featured article is
    // shown.
    m_feedCount = int(feed);
    m_state = QStringLiteral("posts");
}

} // namespace marketing
