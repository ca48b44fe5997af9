/*
 * Lists security audits as painted cards under a search field and a tenant filter, and opens or
 * deletes them. The screen turns the search text and tenant into a SecurityAuditsKey, and
 * watchCurrent points m_list at that key's provider entry. m_list then calls showLoading,
 * showError or showAudits, which pick the page in the stack and hand the audits to the card list.
 * The card list's model holds the audits and caches per-row line counts, and the delegate measures
 * and paints each card from them. Mouse clicks and the keyboard rows both end in openRequested or
 * deleteRequested, which the screen answers by pushing a detail screen or starting a deletion
 * through m_list.
 */
#include "screens/securityaudits/securityauditsscreen.h"

#include "core/apiclient.h"
#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/controls/messagebar.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/fonts.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "platform/localzone.h"
#include "screens/securityaudits/securityauditdetail.h"
#include "screens/securityaudits/securityauditsdata.h"
#include "widgets/recordcardlist.h"
#include "widgets/confirmdialog.h"
#include "widgets/recordaction.h"
#include "widgets/liststateviews.h"
#include "widgets/plaintooltip.h"
#include "widgets/pulltorefresh.h"
#include "widgets/tenantfilter.h"
#include "widgets/rowkeys.h"
#include "widgets/rowlayout.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Inner padding of a card, left and right, then top and bottom.
constexpr int auditCardPadX = 16;
constexpr int auditCardPadY = 8;
// Side of the tinted square holding the shield icon.
constexpr int auditCardLeading = 40;
// Space between that square and the text column.
constexpr int auditCardTitleGap = 16;
// Side of the delete button's hit square.
constexpr int auditCardDeleteSize = 36;
// Side of the chevron icon drawn left of the delete button.
constexpr int auditCardChevron = 20;

QRectF auditCardSnapped(const QRectF &r, qreal dpr)
{
    auto snap = [dpr](qreal v) { return std::round(v * dpr) / dpr; };
    const qreal l = snap(r.left()), t = snap(r.top());
    return QRectF(l, t, std::max(snap(r.right()) - l, 1.0 / dpr), std::max(snap(r.bottom()) - t, 1.0 / dpr));
}

} // namespace

// Gives an empty string for an absent or invalid time; otherwise converts it to the local zone and
// writes the day unpadded, the month's short name and the year, so day 5 of month 3 comes out as
// "5 Mar" and then the year.
QString securityaudits::fmtDate(const std::optional<QDateTime> &dateTime)
{
    if (!dateTime || !dateTime->isValid())
        return {};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = localzone::toLocal(*dateTime).date();
    // QDate months run 1 to 12, hence the index minus one.
    return QStringLiteral("%1 %2 %3").arg(d.day()).arg(QLatin1String(months[d.month() - 1])).arg(d.year());
}

// ---- cards ----------------------------------------------------------------------------------

int AuditCardModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_audits.size()) + 1; }

// The footer row and invalid indexes carry no data; other rows answer only the display role, with
// the title.
QVariant AuditCardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || isFooter(index.row()))
        return {};
    if (role == Qt::DisplayRole)
        return shownAt(index.row()).title;
    return {};
}

// The reset also clears m_read and resizes the line-count cache to the new list, so counts worked
// out for the old list are never reused.
void AuditCardModel::setAudits(SecurityAuditList audits)
{
    beginResetModel();
    m_audits = std::move(audits);
    m_read.clear();
    m_lineCounts.reset(m_audits.size());
    endResetModel();
}

// Counts each row once and caches the result, under the same tests subtitleLines uses, so sizeHint
// can measure a long list without formatting any dates.
int AuditCardModel::lineCountAt(int row) const
{
    return m_lineCounts.at(row, [this](int r) {
        // The lines subtitleLines gives, counted without writing the date.
        const SecurityAudit &audit = shownAt(r);
        return int(audit.clientName && !audit.clientName->isEmpty()) + int(bool(audit.auditDate));
    });
}

// The client name comes first when present and non-empty, then the formatted audit date when one
// is set.
QStringList AuditCardModel::subtitleLines(const SecurityAudit &audit)
{
    QStringList lines;
    if (audit.clientName && !audit.clientName->isEmpty())
        lines << *audit.clientName;
    if (audit.auditDate)
        lines << securityaudits::fmtDate(audit.auditDate);
    return lines;
}

// Insets the row by sideMargin on both sides and cardGap above and below; only the first row also
// gets topPadding above its card.
QRect AuditCardDelegate::cardIn(const QRect &item, bool first)
{
    return item.adjusted(sideMargin, (first ? topPadding : 0) + cardGap, -sideMargin, -cardGap);
}

// Places a 36-pixel square centred on the card's height with its right edge 8 pixels inside the
// card's right edge (16 of padding minus 8).
QRect AuditCardDelegate::deleteIn(const QRect &card)
{
    return {card.right() - auditCardPadX + 8 - auditCardDeleteSize + 1, card.center().y() - auditCardDeleteSize / 2,
            auditCardDeleteSize, auditCardDeleteSize};
}

// A row is as tall as the largest of the square (40), the text block and the delete square (36),
// plus 8 pixels of padding above and below, the two 1-pixel border lines, a cardGap on each side,
// and topPadding on row 0. With a 20-pixel title and two 16-pixel lines the text block is 52, so
// the row is 52 + 16 + 2 + 2 × cardGap.
QSize AuditCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const AuditCardModel *>(index.model());
    // Falls back to a width of 400 when the option carries no width yet.
    const int width = option.rect.width() > 0 ? option.rect.width() : 400;
    if (model->isFooter(index.row()))
        return {width, footerHeight};
    const int title = QFontMetrics(AppFonts::pixelFont(14, QFont::DemiBold)).height();
    const int line = QFontMetrics(AppFonts::pixelFont(12, QFont::Normal)).height();
    const int texts = title + model->lineCountAt(index.row()) * line;
    const int inner = std::max({auditCardLeading, texts, auditCardDeleteSize});
    return {width, inner + 2 * auditCardPadY + 2 + 2 * cardGap + (index.row() == 0 ? topPadding : 0)};
}

// Draws the card's fill and its four 1-pixel borders snapped to device pixels, the tinted shield
// square, then the title and subtitle lines in the column between the square and the chevron, and
// last the chevron and the red delete icon. The footer row is left blank.
void AuditCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const AuditCardModel *>(index.model());
    if (model->isFooter(index.row()))
        return;
    const SecurityAudit &audit = model->shownAt(index.row());
    p->save();
    // A painter with no device is treated as ratio 1.
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    const QRect card = cardIn(option.rect, index.row() == 0);
    p->fillRect(auditCardSnapped(card, dpr), AppColors::surface);
    const QRectF c(card);
    p->fillRect(auditCardSnapped(QRectF(c.left(), c.top(), c.width(), 1), dpr), AppColors::border);
    p->fillRect(auditCardSnapped(QRectF(c.left(), c.top() + c.height() - 1, c.width(), 1), dpr), AppColors::border);
    p->fillRect(auditCardSnapped(QRectF(c.left(), c.top(), 1, c.height()), dpr), AppColors::border);
    p->fillRect(auditCardSnapped(QRectF(c.left() + c.width() - 1, c.top(), 1, c.height()), dpr), AppColors::border);

    const QRectF square(card.left() + auditCardPadX, card.center().y() - auditCardLeading / 2.0 + 0.5, auditCardLeading,
                        auditCardLeading);
    p->fillRect(auditCardSnapped(square, dpr), AppColors::withOpacity(AppColors::primary, 0.12));
    Icons::paint(*p, square.adjusted(10, 10, -10, -10), QStringLiteral("shield"), AppColors::primaryLight);

    const QRect del = deleteIn(card);
    const QRectF chevron(del.left() - auditCardChevron, card.center().y() - auditCardChevron / 2.0 + 0.5,
                         auditCardChevron, auditCardChevron);
    const int left = int(square.right()) + auditCardTitleGap;
    // The text column runs from 16 pixels past the square to 8 pixels short of the chevron, and is
    // clamped at 0 when the card is too narrow.
    const int width = std::max(0, int(chevron.left()) - 8 - left);
    const QFont titleFont = AppFonts::pixelFont(14, QFont::DemiBold);
    const QFont lineFont = AppFonts::pixelFont(12, QFont::Normal);
    const QFontMetrics tm(titleFont), lm(lineFont);
    const QStringList lines = AuditCardModel::subtitleLines(audit);
    const int textsHeight = tm.height() + int(lines.size()) * lm.height();
    // Centres the whole block of title and lines on the card's height, which is why the line count
    // has to match what sizeHint measured.
    int y = card.top() + (card.height() - textsHeight) / 2;
    p->setFont(titleFont);
    p->setPen(Qt::white);
    p->drawText(QRect(left, y, width, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                rowlayout::elideLine(audit.title, titleFont, width));
    y += tm.height();
    p->setFont(lineFont);
    p->setPen(AppColors::white(0.54));
    for (const QString &line : lines) {
        p->drawText(QRect(left, y, width, lm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    rowlayout::elideLine(line, lineFont, width));
        y += lm.height();
    }
    Icons::paint(*p, chevron, QStringLiteral("chevron_right"), AppColors::white(0.54));
    Icons::paint(*p, QRectF(del.center().x() - 9 + 0.5, del.center().y() - 9 + 0.5, 18, 18), QStringLiteral("delete"),
                 AppColors::redAccent());
    p->restore();
}

// Each card differs in height, so uniform sizes are off and every row goes through the delegate's
// sizeHint.
AuditCardList::AuditCardList(QWidget *parent) : QListView(parent), m_model(new AuditCardModel(this))
{
    setObjectName(QStringLiteral("auditCardList"));
    setAccessibleName(QStringLiteral("Security audits"));
    setModel(m_model);
    setItemDelegate(new AuditCardDelegate(this));
    recordcardlist::dressCardList(this);
    // Every card is measured to lay the list out: a long list is measured a slice at a time
    // between the window's other work.
    setUniformItemSizes(false);
    setLayoutMode(QListView::Batched);
    // The keyboard: one Tab stop, a current card; Return or Space opens it, Delete deletes it.
    RowKeys::Rows rows;
    // The keyboard rows reuse the same card rectangles and model as the mouse handlers, so both
    // reach the same rows.
    rows.count = [this] { return count(); };
    rows.id = [this](int row) { return m_model->shownAt(row).id; };
    // A row out of range gives an empty rectangle.
    rows.rect = [this](int row) { return row >= 0 && row < count() ? cardRect(row) : QRect(); };
    // Points in the gaps and margins around a card, and over the footer, belong to no row.
    rows.rowAt = [this](const QPoint &pos) {
        const QModelIndex index = indexAt(pos);
        return index.isValid() && !m_model->isFooter(index.row()) && cardRect(index.row()).contains(pos) ? index.row()
                                                                                                        : -1;
    };
    rows.reveal = [this](int row) { scrollTo(m_model->index(row)); };
    // Action 0 opens the card and action 1, bound to the Delete key, deletes it; run below
    // dispatches on that index.
    rows.actions = [](int) {
        return QList<RowKeys::Action>{{QStringLiteral("Open"), 0}, {QStringLiteral("Delete"), Qt::Key_Delete}};
    };
    rows.run = [this](int row, int action) {
        if (action == 0)
            Q_EMIT openRequested(row);
        else
            Q_EMIT deleteRequested(row);
    };
    // A row's text is its title and subtitle lines joined with ", ".
    rows.text = [this](int row) {
        const SecurityAudit &audit = m_model->shownAt(row);
        QStringList parts{audit.title};
        parts += AuditCardModel::subtitleLines(audit);
        return parts.join(QStringLiteral(", "));
    };
    new RowKeys(this, this, std::move(rows));
}

void AuditCardList::setAudits(SecurityAuditList audits) { m_model->setAudits(std::move(audits)); }

// Passes row 0's flag so the extra top padding matches what the delegate painted.
QRect AuditCardList::cardRect(int row) const { return AuditCardDelegate::cardIn(visualRect(m_model->index(row)), row == 0); }

QRect AuditCardList::deleteButtonRect(int row) const { return AuditCardDelegate::deleteIn(cardRect(row)); }

// Remembers which card was pressed and whether the press fell on its delete square. Presses
// elsewhere, or with another button, clear that state. The event is accepted without calling
// QListView, so the base view's own press handling never runs.
void AuditCardList::mousePressEvent(QMouseEvent *event)
{
    m_pressRow = -1;
    m_pressDelete = false;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && index.isValid() && !m_model->isFooter(index.row())
        && cardRect(index.row()).contains(pos)) {
        m_pressRow = index.row();
        m_pressDelete = deleteButtonRect(index.row()).contains(pos);
    }
    event->accept();
}

// A click counts only when release lands in the same region as the press: delete to delete, or
// card body (outside the delete square) to card body. Dragging off either cancels. The pressed
// state is cleared before any signal goes out, and the row is checked against count() in case the
// list changed between press and release.
void AuditCardList::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int row = m_pressRow;
    const bool onDelete = m_pressDelete;
    m_pressRow = -1;
    m_pressDelete = false;
    event->accept();
    if (event->button() != Qt::LeftButton || row < 0 || row >= count())
        return;
    if (onDelete) {
        if (deleteButtonRect(row).contains(pos))
            Q_EMIT deleteRequested(row);
    } else if (cardRect(row).contains(pos) && !deleteButtonRect(row).contains(pos)) {
        Q_EMIT openRequested(row);
    }
}

// The pointing cursor shows only over a card's own rectangle, not over gaps, margins or the
// footer.
void AuditCardList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const bool overCard = index.isValid() && !m_model->isFooter(index.row()) && cardRect(index.row()).contains(pos);
    viewport()->setCursor(overCard ? Qt::PointingHandCursor : Qt::ArrowCursor);
    event->accept();
}

// Tooltip events are always consumed here, so the base view never shows a tooltip of its own.
bool AuditCardList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        // The tip shows the whole title (cut as tips are), read from the record as it came.
        const bool onCard = index.isValid() && !m_model->isFooter(index.row()) && cardRect(index.row()).contains(help->pos())
                            && !deleteButtonRect(index.row()).contains(help->pos());
        // A row whose record cannot be read, or an empty title, hides any tip instead of showing
        // one.
        const std::optional<SecurityAudit> audit = onCard ? m_model->audits().tryRead(index.row()) : std::nullopt;
        const QString title = audit ? audit->title : QString();
        if (!title.isEmpty()) {
            // Passing the card rectangle makes the tip close once the pointer leaves that card.
            QToolTip::showText(help->globalPos(), plaintooltip::plainToolTip(rowlayout::cut(title)), viewport(), cardRect(index.row()));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QListView::viewportEvent(event);
}

// ---- screen ---------------------------------------------------------------------------------

SecurityAuditsScreen::SecurityAuditsScreen(QWidget *parent) : QWidget(parent), m_list(this)
{
    setObjectName(QStringLiteral("securityAuditsScreen"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("securityAuditsHeader"));
    auto *row = new QHBoxLayout(header);
    // The extra bottom pixel is the row where paintEvent draws the border line, so the header's
    // controls stay clear of it.
    row->setContentsMargins(16, 16, 16, 12 + 1);
    row->setSpacing(12);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("securityAuditsSearch"));
    QFont searchFont = m_search->font();
    searchFont.setPixelSize(14);
    m_search->setFont(searchFont);
    m_search->setStyleSheet(QStringLiteral("color: #ffffff;"));
    InputDecoration look = inputdecoration::appInputDecoration(QStringLiteral("Search audits\u2026"),
                                              new IconView(QStringLiteral("search"), AppColors::white(0.54), 18));
    look.hintColor = AppColors::white(0.54);
    look.hintPixelSize = 14;
    look.padding = QMargins(14, 10, 14, 10);
    look.focusBorder = AppColors::primary;
    look.focusBorderWidth = 1.0;
    row->addWidget(new InputFrame(m_search, look), 1);
    m_filter = new TenantFilter({}, header);
    m_filter->watchTenants(Services::instance().container());
    // A change in the filter goes through setTenantFilter, which updates the key and watches the
    // matching list.
    m_filter->setOnChanged([this](std::optional<qint64> id) { setTenantFilter(id); });
    row->addWidget(m_filter);
    page->addWidget(header);

    auto *area = new QWidget(this);
    m_stack = new QStackedLayout(area);
    m_loading = new ListLoadingView(area);
    m_stack->addWidget(m_loading);
    m_empty = new QLabel(QStringLiteral("No security audits found"), area);
    m_empty->setObjectName(QStringLiteral("emptyList"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.54))));
    m_stack->addWidget(m_empty);
    // The error page is not built here; showError adds a new one to the stack for each error.
    m_cards = new AuditCardList();
    m_pull = new PullToRefresh(m_cards, area);
    m_pull->setColor(AppColors::primary);
    m_pull->setBackgroundColor(AppColors::surface);
    m_pull->setStrokeWidth(2.5);
    // Pulling to refresh invalidates only the entry for the current search and tenant.
    m_pull->setOnRefresh([this]() -> QCoro::Task<> {
        m_list.invalidateCurrent();
        co_return;
    });
    m_stack->addWidget(m_pull);
    page->addWidget(area, 1);

    connect(m_search, &QLineEdit::textChanged, this, &SecurityAuditsScreen::setQuery);
    connect(m_cards, &AuditCardList::openRequested, this, &SecurityAuditsScreen::openDetail);
    connect(m_cards, &AuditCardList::deleteRequested, this, &SecurityAuditsScreen::confirmDelete);
    // The views are set before the first watch, so the first state of the first key already
    // reaches them.
    m_list.setViews({[this] { showLoading(); }, [this](const std::exception_ptr &error) { showError(error); },
                     [this](const SecurityAuditList &audits) { showAudits(audits); }});
    watchCurrent();
}

// Paints the background and a 1-pixel border line along the header's bottom row.
void SecurityAuditsScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
    if (QWidget *header = findChild<QWidget *>(QStringLiteral("securityAuditsHeader"), Qt::FindDirectChildrenOnly))
        p.fillRect(QRect(0, header->geometry().bottom(), width(), 1), AppColors::border);
}

QString SecurityAuditsScreen::errorText() const { return m_error ? m_error->text() : QString(); }

// The list is watched again only when takeQuery reports that the key changed.
void SecurityAuditsScreen::setQuery(const QString &query)
{
    if (m_key.takeQuery(query, m_search))
        watchCurrent();
}

// Sets the key and the filter widget together, then always watches the matching list.
void SecurityAuditsScreen::setTenantFilter(std::optional<qint64> tenantId)
{
    m_key.tenantId = tenantId;
    m_filter->setValue(tenantId);
    watchCurrent();
}

// Each distinct search text and tenant pair is its own cached list entry.
void SecurityAuditsScreen::watchCurrent() { m_list.watch(securityAuditsProvider(SecurityAuditsKey{m_key.query, m_key.tenantId})); }

// The cards are emptied so rows from an earlier key never stay behind the loading view.
void SecurityAuditsScreen::showLoading()
{
    m_state = State::Loading;
    m_cards->setAudits({});
    m_stack->setCurrentWidget(m_loading);
}

// Like the detail screen, the old error view is removed and deleted later so the stack keeps only
// the newest one.
void SecurityAuditsScreen::showError(const std::exception_ptr &error)
{
    m_state = State::Error;
    m_cards->setAudits({});
    if (m_error) {
        m_stack->removeWidget(m_error);
        m_error->deleteLater();
    }
    m_error = new ListErrorView(error, m_stack->parentWidget());
    m_stack->addWidget(m_error);
    m_stack->setCurrentWidget(m_error);
}

// An empty list shows the label instead of the cards, so the pull-to-refresh view is reachable
// only while there are cards.
void SecurityAuditsScreen::showAudits(const SecurityAuditList &audits)
{
    if (audits.isEmpty()) {
        m_state = State::Empty;
        m_cards->setAudits({});
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_state = State::Cards;
    m_cards->setAudits(audits);
    m_stack->setCurrentWidget(m_pull);
}

// A row whose record cannot be read opens nothing; otherwise a detail screen for that audit's id
// and title is pushed, and the push's result is not used.
void SecurityAuditsScreen::openDetail(int row)
{
    const std::optional<SecurityAudit> audit = audits().tryRead(row);
    if (!audit)
        return;
    auto *detail = new SecurityAuditDetailScreen(audit->id, audit->title);
    async::spawn([detail]() -> QCoro::Task<> {
        QCoro::Task<QVariant> pushing = router::appRouter().push(detail);
        co_await std::move(pushing);
    });
}

// The deletion request captures only the audit's id, so it targets that audit even if the rows
// change before it runs; the title is quoted in the confirmation text.
void SecurityAuditsScreen::confirmDelete(int row)
{
    const std::optional<SecurityAudit> audit = recordlist::rowOf(audits(), row);
    if (!audit)
        return;
    const qint64 id = audit->id;
    // A failed deletion leaves the list as it is and says why; it never passes for a success.
    m_list.startDelete(QStringLiteral("Delete Security Audit"),
                       QStringLiteral("Delete \"%1\"? This cannot be undone.").arg(audit->title),
                       [id] { return ApiClient::instance().deleteSecurityAudit(id); });
}
