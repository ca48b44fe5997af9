/*
 * Builds the media library screen: a header with a refresh button, a search field beside a
 * category filter, and a stacked body that shows loading, an error, an empty notice or the grid
 * inside pull-to-refresh. Each change of search text or category calls select, which cancels the
 * previous watch and watches mediaLibraryProvider under the new key. Every value from that watch
 * goes to render, which picks the stacked page and feeds the grid and the filter. Refresh, by
 * button or by pull, invalidates the current key. The grid's copy action puts an address on the
 * clipboard.
 */
#include "screens/medialibrary/medialibraryscreen.h"

#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/controls/messagebar.h"
#include "core/controls/pageheader.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "screens/medialibrary/medialibrarydata.h"
#include "screens/medialibrary/mediagrid.h"
#include "widgets/elidingcombobox.h"
#include "widgets/liststateviews.h"
#include "widgets/pulltorefresh.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The filter's face: the chosen entry, or the hint in white at 54 % while no entry is current.
class MediaCategoryCombo : public ElidingComboBox {
public:
    using ElidingComboBox::ElidingComboBox;

    // Index -1 means the chosen category is absent from the list (see setState), so the face falls
    // back to the hint text.
    QString face() const { return currentIndex() < 0 ? QStringLiteral("All categories") : currentText(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::inputFill);
        p.setPen(QPen(AppColors::border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        QFont f = font();
        f.setPixelSize(13);
        p.setFont(f);
        // The dim colour marks the hint, the same condition as showsHint.
        p.setPen(currentIndex() < 0 ? AppColors::white(0.54) : AppColors::white());
        // The text stops 32 pixels short of the right edge: the 20-pixel arrow sits 8 pixels from
        // the edge, which leaves a 4-pixel gap.
        const QRect textRect = rect().adjusted(12, 0, -32, 0);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetrics(f).elidedText(face(), Qt::ElideRight, std::max(0, textRect.width())));
        const int iconSize = 20;
        Icons::paint(p, QRectF(width() - iconSize - 8, (height() - iconSize) / 2.0, iconSize, iconSize),
                     QStringLiteral("expand_more"), AppColors::white(0.6));
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// MediaCategoryFilter

MediaCategoryFilter::MediaCategoryFilter(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mediaCategoryFilter"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_combo = new MediaCategoryCombo(this);
    m_combo->setObjectName(QStringLiteral("mediaCategoryCombo"));
    m_combo->setAccessibleName(QStringLiteral("Category"));
    m_combo->setCursor(Qt::PointingHandCursor);
    m_combo->setFixedHeight(42);
    m_combo->setMinimumWidth(150);
    m_combo->setMaximumWidth(200);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(12);
    QFont f = m_combo->font();
    f.setPixelSize(13);
    m_combo->setFont(f);
    m_combo->view()->setFont(f);
    row->addWidget(m_combo);
    // activated fires only on a user's choice, not on setCurrentIndex, so setState never feeds
    // back into the screen.
    connect(m_combo, &QComboBox::activated, this, [this](int index) { choose(index); });
    // Hidden until setState receives a non-empty category list.
    hide();
}

void MediaCategoryFilter::setState(const std::optional<QString> &chosen, const QStringList &categories)
{
    // The entries are rebuilt only when the list differs. Signals are blocked so that clearing and
    // refilling emit nothing.
    if (categories != m_categories) {
        m_categories = categories;
        const QSignalBlocker block(m_combo);
        m_combo->clear();
        m_combo->addItem(QStringLiteral("All categories"));
        for (const QString &c : categories)
            m_combo->addItem(c);
    }
    // Entry 0 is "All categories" and category i is entry i + 1. Example: categories [a, b] with
    // "b" chosen gives at = 1 and index 2. A chosen "c" gives -1, which shows the hint. No choice
    // gives 0.
    int index = 0;
    if (chosen) {
        const qsizetype at = m_categories.indexOf(*chosen);
        index = at < 0 ? -1 : int(at) + 1;
    }
    {
        const QSignalBlocker block(m_combo);
        m_combo->setCurrentIndex(index);
    }
    // Repainted explicitly because the custom paint reads currentIndex.
    m_combo->update();
    // render hides the filter again for errors and loading.
    setVisible(!m_categories.isEmpty());
}

QString MediaCategoryFilter::faceText() const { return static_cast<MediaCategoryCombo *>(m_combo)->face(); }

bool MediaCategoryFilter::showsHint() const { return m_combo->currentIndex() < 0; }

void MediaCategoryFilter::choose(int index)
{
    // The combo holds size + 1 entries, so 0 to size are the only valid indexes.
    if (index < 0 || index > m_categories.size())
        return;
    std::optional<QString> value;
    // Index 0 leaves value empty, meaning every category.
    if (index > 0)
        value = m_categories[index - 1];
    if (m_onChanged)
        m_onChanged(value);
}

// ---------------------------------------------------------------------------------------------
// MediaLibraryScreen

MediaLibraryScreen::MediaLibraryScreen(QWidget *parent) : QWidget(parent), m_container(Services::instance().container())
{
    setObjectName(QStringLiteral("mediaLibraryScreen"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_refresh = new QToolButton;
    m_refresh->setObjectName(QStringLiteral("mediaRefresh"));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setAccessibleName(QStringLiteral("Refresh"));
    m_refresh->setAutoRaise(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setIcon(Icons::icon(QStringLiteral("refresh"), AppColors::white(0.54), 17));
    m_refresh->setIconSize(QSize(17, 17));
    m_refresh->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 6px; }"));
    connect(m_refresh, &QToolButton::clicked, this, &MediaLibraryScreen::refresh);
    page->addWidget(new PageHeader(QStringLiteral("Media Library"), {m_refresh}, this));

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("mediaSearchBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 16, 16, 4);
    row->setSpacing(12);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("mediaSearch"));
    QFont f = m_search->font();
    f.setPixelSize(14);
    m_search->setFont(f);
    m_search->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent; border: none;"));
    row->addWidget(new InputFrame(m_search,
                                  inputdecoration::appInputDecoration(QStringLiteral("Search assets\u2026"),
                                                     new IconView(QStringLiteral("search"), AppColors::white(0.54), 18)),
                                  bar),
                   1);
    m_filter = new MediaCategoryFilter(bar);
    // A choice in the filter reaches setCategory, which reselects.
    m_filter->setOnChanged([this](std::optional<QString> category) { setCategory(std::move(category)); });
    row->addWidget(m_filter);
    page->addWidget(bar);

    auto *body = new QWidget(this);
    m_stack = new QStackedLayout(body);
    m_loading = new ListLoadingView(body);
    m_stack->addWidget(m_loading);
    m_empty = new QLabel(QStringLiteral("No media found"), body);
    m_empty->setObjectName(QStringLiteral("mediaEmpty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.54))));
    m_stack->addWidget(m_empty);
    m_grid = new MediaGrid;
    m_grid->setOnCopy([this](const QString &url) { copyUrl(url); });
    m_pull = new PullToRefresh(m_grid, body);
    m_pull->setColor(AppColors::primary);
    m_pull->setBackgroundColor(AppColors::surface);
    m_pull->setStrokeWidth(2.5);
    // The refresh completes at once after invalidating, without waiting for the reload.
    m_pull->setOnRefresh([this]() -> QCoro::Task<> {
        refresh();
        co_return;
    });
    m_stack->addWidget(m_pull);
    // The loading page shows until the first value arrives from the watch.
    m_stack->setCurrentWidget(m_loading);
    page->addWidget(body, 1);

    // Connected only after the widgets exist. The select below issues the first watch, with an
    // empty query and no category.
    connect(m_search, &QLineEdit::textChanged, this, &MediaLibraryScreen::setQuery);
    select();
}

void MediaLibraryScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}

QString MediaLibraryScreen::errorMessage() const
{
    auto *view = qobject_cast<ListErrorView *>(m_error.data());
    // m_error survives a later successful load, so the state name decides whether its text is
    // current.
    return view && m_stateName == QLatin1String("error") ? view->text() : QString();
}

void MediaLibraryScreen::setQuery(const QString &query)
{
    // An unchanged query keeps the current watch.
    if (query == m_query)
        return;
    // m_query is stored before setText so that the textChanged this causes re-enters setQuery and
    // stops at the equality check instead of selecting twice.
    m_query = query;
    if (m_search->text() != query)
        m_search->setText(query);
    select();
}

void MediaLibraryScreen::setCategory(std::optional<QString> category)
{
    // Any category, even the same one, starts a new watch.
    m_category = std::move(category);
    select();
}

void MediaLibraryScreen::select()
{
    // Cancelling first stops values for the old key from reaching render, so an older, slower
    // reply cannot replace the current one.
    m_sub.cancel();
    m_sub = m_container.watch(mediaLibraryProvider(MediaLibraryKey{m_category, m_query}), this,
                              [this](const state::AsyncValue<MediaResult> &v) { render(v); });
}

// The watch stays in place; the reload's values reach render through it.
void MediaLibraryScreen::refresh() { m_container.invalidate(mediaLibraryProvider(MediaLibraryKey{m_category, m_query})); }

void MediaLibraryScreen::copyUrl(const QString &url)
{
    QApplication::clipboard()->setText(url);
    MessageBar::show(this, QStringLiteral("Asset URL copied to clipboard"), 4000);
}

void MediaLibraryScreen::render(const state::AsyncValue<MediaResult> &value)
{
    // Each error builds a fresh view with its message. The previous view leaves the stack and is
    // deleted later.
    if (value.hasError()) {
        m_stateName = QStringLiteral("error");
        m_filter->hide();
        m_grid->setItems({});
        if (m_error) {
            m_stack->removeWidget(m_error);
            m_error->deleteLater();
        }
        auto *error = new ListErrorView(value.error(), m_stack->parentWidget());
        m_error = error;
        m_stack->addWidget(error);
        m_stack->setCurrentWidget(error);
        return;
    }
    // A value with neither error nor data is treated as loading.
    if (!value.hasData()) {
        m_stateName = QStringLiteral("loading");
        m_filter->hide();
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    const MediaResult &result = value.value();
    // The filter is updated before the empty check, so an empty result can still offer its
    // categories.
    m_filter->setState(m_category, result.categories);
    if (result.items.isEmpty()) {
        m_stateName = QStringLiteral("empty");
        // The grid is emptied so that it keeps no items for a page that is not shown.
        m_grid->setItems({});
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_stateName = QStringLiteral("data");
    m_grid->setItems(result.items);
    m_stack->setCurrentWidget(m_pull);
}
