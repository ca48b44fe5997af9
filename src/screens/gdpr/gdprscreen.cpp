/*
 * Builds the personal-data tools screen: a search panel whose painted result tiles offer Export
 * and Erase per user, and a pane showing a placeholder, a progress ring or the fetched export.
 * Search, export and erase run as spawned coroutines that hold a QPointer to the screen and write
 * their outcome into its state fields. renderPanel and renderPane then rebuild the widgets from
 * that state. Ticket counters let a search or export reply land only if no newer request of its
 * kind was started meanwhile. arrange switches panel and pane between side by side and stacked by
 * width, and GdprExportBar does the same for the export's title bar.
 */
#include "screens/gdpr/gdprscreen.h"
#include "screens/gdpr/gdprexportview.h"

#include "core/theme/blend.h"
#include "core/controls/focusring.h"
#include "core/apiclient.h"
#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/controls/messagebar.h"
#include "core/controls/pageheader.h"
#include "core/controls/progressring.h"
#include "core/providers/user_providers.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/fonts.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "widgets/adminparts.h"
#include "widgets/confirmdialog.h"
#include "widgets/liststateviews.h"
#include "widgets/plaintooltip.h"
#include "widgets/rowlayout.h"
#include "widgets/styledlabel.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The factory builds the repository over the ApiClient singleton; runExport and runErase read it
// from the service container at the moment they run.
const state::Provider<std::shared_ptr<GdprRepository>> gdprRepositoryProvider{
    u"gdprRepositoryProvider"_s,
    [](state::Container &) { return std::make_shared<GdprRepository>(ApiClient::instance()); },
};

namespace gdpr {

// Only exactly 1 takes the singular: 0 gives "0 results", 1 gives "1 result", 2 gives "2 results".
QString countText(qsizetype count)
{
    return QString::number(count) + (count == 1 ? u" result"_s : u" results"_s);
}

// Falls back to an em dash in three cases: a reply that is not an object, a missing exportedAt
// key, or a JSON null under it.
QString exportedAtText(const Json &exportData)
{
    if (!exportData.is_object())
        return u"—"_s;
    const auto it = exportData.find("exportedAt");
    if (it == exportData.end() || it->is_null())
        return u"—"_s;
    return json::textForm(*it);
}

} // namespace gdpr

namespace {

// A one-line label that cuts its text with "…" to the width it gets, and asks for no width of its
// own: a long name never pushes the buttons beside it away.
class GdprElidedLabel : public QLabel {
public:
    // The untruncated text is kept in m_full for re-eliding and also as the "fullText" property,
    // which GdprExportBar::arrange reads to measure the width the text wants. The tooltip carries
    // the text cut to 300 characters. The Ignored horizontal policy lets the layout shrink the
    // label below its text width.
    GdprElidedLabel(const QString &text, QWidget *parent) : QLabel(parent), m_full(text)
    {
        setProperty("fullText", text);
        setToolTip(plaintooltip::plainToolTip(rowlayout::cut(text, 300)));
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setTextFormat(Qt::PlainText);
    }
    // Zero minimum width with the usual height: otherwise the minimum would follow the text and a
    // long name would widen the bar.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QLabel::resizeEvent(e);
        // The shown text is re-elided from m_full on each resize, so widening the label brings
        // back characters cut before.
        setText(rowlayout::elideLine(m_full, font(), width()));
    }

private:
    QString m_full;
};

// The bar above a shown export: its texts with the copy button at their right, or, when the bar
// is too narrow for them beside the button, the button below them.
constexpr int gdprBarMinTextWidth = 240;

class GdprExportBar : public QWidget {
public:
    using QWidget::QWidget;
    // Until this runs, arrange returns at once because m_row and m_button are null; it arranges
    // immediately once the parts are known.
    void setParts(QBoxLayout *row, QList<QLabel *> texts, QWidget *button)
    {
        m_row = row;
        m_texts = std::move(texts);
        m_button = button;
        arrange();
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        arrange();
    }

private:
    void arrange()
    {
        if (!m_row || !m_button)
            return;
        int textWidth = 0;
        // Takes the widest full text among the labels, measured from "fullText" rather than the
        // shown text, so the choice does not depend on how the text is currently cut.
        for (const QLabel *label : std::as_const(m_texts))
            textWidth = std::max(textWidth, label->fontMetrics().horizontalAdvance(label->property("fullText").toString()));
        const QMargins m = m_row->contentsMargins();
        // Beside the button while the texts get their whole width there, or at least enough for a
        // long name cut short; below it otherwise.
        const int room = width() - m.left() - m_row->spacing() - m_button->minimumWidth() - m.right();
        const bool beside = room >= std::min(textWidth, gdprBarMinTextWidth);
        const QBoxLayout::Direction direction = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Returns early when the direction is unchanged, so the layout is not reset on every
        // resize.
        if (m_row->direction() == direction)
            return;
        m_row->setDirection(direction);
        // Beside the texts the button is centred vertically; stacked below them it is aligned
        // left.
        m_row->setAlignment(m_button, beside ? Qt::AlignVCenter : Qt::AlignLeft);
    }

    QBoxLayout *m_row = nullptr;
    QList<QLabel *> m_texts;
    QWidget *m_button = nullptr;
};

// Tile padding and square button size in pixels, used by parts() to place the two buttons and the
// text column.
constexpr int gdprTilePad = 12;
constexpr int gdprTileButton = 28;

} // namespace

GdprResultsList::GdprResultsList(QWidget *parent) : PaintedRowList(parent)
{
    setObjectName(u"resultsList"_s);
    setRowSpacing(0, 0, 0, 6);
    viewport()->setCursor(Qt::PointingHandCursor);
}

// Replaces the rows and clears m_read, the set of users read last, so shownUser cannot return a
// record from the previous result set. setCount then gives the list its new row count.
void GdprResultsList::setUsers(UserRows users)
{
    m_users = std::move(users);
    m_read.clear();
    setCount(int(m_users.size()));
}

// Reads the row through m_read, which holds the tiles read most recently, and returns the cut form
// the tile draws.
const User &GdprResultsList::shownUser(int row) const { return m_read.get(m_users, row).cut(); }

// Repaints only when the id changes; renderPanel calls this on every render.
void GdprResultsList::setSelectedId(std::optional<qint64> id)
{
    if (m_selected == id)
        return;
    m_selected = id;
    viewport()->update();
}

// A linear scan that returns the first matching row, or -1. Rows whose shown form is not available
// are skipped.
int GdprResultsList::rowOf(qint64 userId) const
{
    // The shown form carries the id: a long record is not read whole for it.
    for (int i = 0; i < m_users.size(); ++i)
        if (const auto shown = m_users.tryShown(i); shown && (*shown)->id == userId)
            return i;
    return -1;
}

// Tile layout. inner is box less 12 pixels on the left, top and bottom and 8 on the right. Two
// 28-pixel buttons are placed from the right with 2 between them; the first rectangle is taken as
// Erase and the second as Export. rest is what the buttons leave, and the name and email share its
// width minus 8.
GdprResultsList::Parts GdprResultsList::parts(const QRect &box, const User &user) const
{
    Parts out;
    const QRect inner = box.adjusted(gdprTilePad, gdprTilePad, -8, -gdprTilePad);
    QRect rest;
    const QList<QRect> buttons = rowlayout::placeRightToLeft(
        inner, {QSize(gdprTileButton, gdprTileButton), QSize(gdprTileButton, gdprTileButton)}, 2, &rest);
    out.eraseButton = buttons[0];
    out.exportButton = buttons[1];
    // Clamped at 0, so a very narrow tile gives empty rather than negative text rectangles.
    const int width = std::max(0, rest.width() - 8);
    const QFont nameFont = AppFonts::pixelFont(13, QFont::DemiBold);
    const QFont emailFont = AppFonts::pixelFont(11);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int emailHeight = QFontMetrics(emailFont).height();
    // Centres the name, the 2-pixel gap and the email as one block inside inner.
    const int top = inner.top() + (inner.height() - nameHeight - 2 - emailHeight) / 2;
    out.name = QRect(inner.left(), top, width, nameHeight);
    out.email = QRect(inner.left(), top + nameHeight + 2, width, emailHeight);
    out.nameText = rowlayout::elideLine(user.displayName(), nameFont, width);
    out.emailText = rowlayout::elideLine(user.email, emailFont, width);
    return out;
}

// Every tile has the same fixed height, whatever the row or width.
int GdprResultsList::rowHeight(int, int) const { return tileHeight; }

void GdprResultsList::paintRow(QPainter &p, const QRect &box, int row, bool hovered) const
{
    const User &user = shownUser(row);
    // The selection is matched by user id, so a tile stays tinted after setUsers if the same user
    // is listed again.
    const bool selected = m_selected && *m_selected == user.id;
    // The panel's own fill lies beneath: the tints are blended onto it once.
    const QColor panel = AppColors::surfaceAlt;
    // A selected tile gets the accent at 8% over the panel colour and a 30% accent border. Other
    // tiles use the hover or plain surface colour with the subtle border blended over the panel.
    const QColor fill = selected ? blend::over(AppColors::withOpacity(AppColors::primary, 0.08), panel)
                                 : (hovered ? AppColors::surfaceHover : AppColors::surface);
    const QColor border = selected ? blend::over(AppColors::withOpacity(AppColors::primary, 0.3), panel)
                                   : blend::over(AppColors::borderSubtle, panel);
    p.fillRect(box, fill);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    // Inset by half a pixel so the 1-pixel pen falls on whole pixels inside box.
    p.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    const Parts at = parts(box, user);
    p.setFont(AppFonts::pixelFont(13, QFont::DemiBold));
    p.setPen(Qt::white);
    p.drawText(at.name, Qt::AlignLeft | Qt::AlignVCenter, at.nameText);
    p.setFont(AppFonts::pixelFont(11));
    p.setPen(AppColors::white(0.54));
    p.drawText(at.email, Qt::AlignLeft | Qt::AlignVCenter, at.emailText);
    // An 18-pixel icon square placed around each button's centre.
    const auto icon = [](const QRect &b) { return QRectF(b.center().x() - 8.5, b.center().y() - 8.5, 18, 18); };
    Icons::paint(p, icon(at.exportButton), u"download"_s, AppColors::white(0.54));
    Icons::paint(p, icon(at.eraseButton), u"delete_forever"_s, AppColors::redAccent());
}

// The whole tile comes first and then the two buttons. The tile zone has no tooltip, and Erase
// also answers to the Delete key. The press handler in the screen exports on any zone except
// Erase.
QList<PaintedRowList::Zone> GdprResultsList::zones(const QRect &box, int row) const
{
    const Parts at = parts(box, shownUser(row));
    return {{Tile, box, QString()},
            {Export, at.exportButton, u"Export (Art. 15)"_s},
            {Erase, at.eraseButton, u"Erase (Art. 17)"_s, Qt::Key_Delete}};
}

// Both lines are cut to 300 characters before joining, so a very long name or email cannot produce
// a huge tooltip.
QString GdprResultsList::rowToolTip(int row) const
{
    const User &user = shownUser(row);
    return rowlayout::cut(user.displayName(), 300) + u"\n"_s + rowlayout::cut(user.email, 300);
}

// Builds the header above a split layout of search panel, 1-pixel divider and pane holder. The
// panel column holds, in order: the title, search row, busy bar, error label, session-ended view,
// count, results list and a trailing stretch.
GdprScreen::GdprScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"gdprScreen"_s);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new PageHeader(u"GDPR Tools"_s, {}, this));

    auto *split = new QBoxLayout(QBoxLayout::LeftToRight);
    split->setSpacing(0);
    m_split = split;
    page->addLayout(split, 1);

    auto *panel = new QWidget(this);
    m_panel = panel;
    panel->setObjectName(u"searchPanel"_s);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(u"#searchPanel { background-color: %1; }"_s.arg(AppColors::css(AppColors::surfaceAlt)));
    panel->setFixedWidth(panelWidth);
    auto *column = new QVBoxLayout(panel);
    m_panelColumn = column;
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    column->addWidget(styledlabel::styledLabel(u"Search user"_s, AppColors::white(0.62), 13, QFont::DemiBold, panel));
    column->addSpacing(10);

    auto *searchRow = new QHBoxLayout();
    searchRow->setSpacing(8);
    const adminparts::SearchField search = adminparts::searchField({u"gdprSearch"_s, u"Email or name…"_s, 13, false}, panel);
    m_search = search.edit;
    searchRow->addWidget(search.frame, 1);
    // Enter in the field and the button both call search().
    connect(m_search, &QLineEdit::returnPressed, this, &GdprScreen::search);
    m_searchButton = new QPushButton(panel);
    m_searchButton->setObjectName(u"gdprSearchButton"_s);
    m_searchButton->setAccessibleName(u"Search"_s);
    m_searchButton->setIcon(Icons::icon(u"search"_s, AppColors::background, 20));
    m_searchButton->setIconSize(QSize(20, 20));
    m_searchButton->setFixedSize(42, 42);
    m_searchButton->setCursor(Qt::PointingHandCursor);
    m_searchButton->setStyleSheet(u"QPushButton { background-color: %1; border: none; }"
                                  u" QPushButton:disabled { background-color: %2; }"_s.arg(
                                      AppColors::css(AppColors::primary),
                                      AppColors::css(AppColors::withOpacity(AppColors::primary, 0.35))));
    connect(m_searchButton, &QPushButton::clicked, this, &GdprScreen::search);
    searchRow->addWidget(m_searchButton);
    column->addLayout(searchRow);
    column->addSpacing(10);

    auto *bar = new QProgressBar(panel);
    bar->setObjectName(u"searchProgress"_s);
    // A 0..0 range makes the bar an indeterminate busy indicator; renderPanel shows it only while
    // searching.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    bar->setStyleSheet(u"QProgressBar { border: none; background: %1; } QProgressBar::chunk { background: %2; }"_s.arg(
        AppColors::css(AppColors::withOpacity(AppColors::primary, 0.2)), AppColors::css(AppColors::primary)));
    m_progress = bar;
    column->addWidget(bar);
    m_errorLabel = styledlabel::styledLabel(QString(), AppColors::redAccent(), 12, std::nullopt, panel);
    m_errorLabel->setObjectName(u"searchError"_s);
    m_errorLabel->setWordWrap(true);
    column->addWidget(m_errorLabel);
    m_sessionEnded = ListErrorView::sessionEnded(panel);
    m_sessionEnded->hide();
    column->addWidget(m_sessionEnded);
    m_countLabel = styledlabel::styledLabel(QString(), AppColors::white(0.54), 11, std::nullopt, panel);
    m_countLabel->setObjectName(u"resultCount"_s);
    column->addWidget(m_countLabel);
    column->addSpacing(8);
    m_resultsList = new GdprResultsList(panel);
    // The row is read whole with tryRead because the action needs the complete record, not the cut
    // tile form. A row that cannot be read is ignored. Every zone other than Erase, the bare tile
    // included, exports.
    connect(m_resultsList, &PaintedRowList::zonePressed, this, [this](int row, int zone) {
        const std::optional<User> read = m_resultsList->users().tryRead(row);
        if (!read)
            return;
        const User &user = *read;
        if (zone == GdprResultsList::Erase)
            erase(user);
        else
            exportUser(user);
    });
    column->addWidget(m_resultsList, 1);
    // With no results the pieces above stay at the top: this takes the height instead.
    column->addStretch(0);
    split->addWidget(panel);

    auto *divider = new QWidget(this);
    m_divider = divider;
    divider->setFixedWidth(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(u"background-color: %1;"_s.arg(AppColors::css(AppColors::border)));
    split->addWidget(divider);

    auto *paneHolder = new QWidget(this);
    // A narrow window gives the pane what the panel leaves, however little.
    paneHolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    paneHolder->setMinimumWidth(0);
    m_paneLayout = new QVBoxLayout(paneHolder);
    m_paneLayout->setContentsMargins(0, 0, 0, 0);
    split->addWidget(paneHolder, 1);

    // Fills the panel and pane from the initial state (no results, placeholder pane), then
    // arranges for the current size.
    renderPanel();
    renderPane();
    arrange();
}

void GdprScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Runs on construction and on every resize. The panel's size limits are applied each time, because
// the stacked maximum height follows the current height. The layout direction and the divider's
// shape change only when the mode flips, or on the first call while m_arranged is false.
void GdprScreen::arrange()
{
    // Example: at a width of 740 or more the panel sits beside the pane at 360 wide; at 739 it
    // stacks above it.
    const bool side = width() >= sideBySideMinWidth;
    if (side) {
        m_panel->setMinimumHeight(0);
        m_panel->setMaximumHeight(QWIDGETSIZE_MAX);
        m_panel->setFixedWidth(panelWidth);
    } else {
        // Narrow: the panel above, as wide as the screen and at most about two fifths of its
        // height; the result pane below it takes the rest.
        m_panel->setMinimumWidth(0);
        m_panel->setMaximumWidth(QWIDGETSIZE_MAX);
        // Example: a height of 600 gives max(220, 240) = 240; a height of 400 gives max(220, 160)
        // = 220, so the stacked panel keeps at least 220.
        m_panel->setMaximumHeight(std::max(stackedPanelMinHeight, height() * 2 / 5));
    }
    if (m_sideBySide == side && m_arranged)
        return;
    m_arranged = true;
    m_sideBySide = side;
    m_split->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The divider becomes a 1-pixel vertical or horizontal line. The limits of the other dimension
    // are cleared first, because a fixed size pins only one dimension.
    if (side) {
        m_divider->setMinimumHeight(0);
        m_divider->setMaximumHeight(QWIDGETSIZE_MAX);
        m_divider->setFixedWidth(1);
    } else {
        m_divider->setMinimumWidth(0);
        m_divider->setMaximumWidth(QWIDGETSIZE_MAX);
        m_divider->setFixedHeight(1);
    }
}

void GdprScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}

// Gated on m_exportData, so the text is empty while an export is pending or after one failed.
QString GdprScreen::exportText() const { return m_exportData ? m_exportText : QString(); }

int GdprScreen::resultRow(qint64 userId) const { return m_resultsList->rowOf(userId); }

QPushButton *GdprScreen::copyButton() const
{
    // Found by object name in the current pane; null when there is no pane or the pane shows no
    // export.
    return m_pane ? m_pane->findChild<QPushButton *>(u"copyJson"_s) : nullptr;
}

void GdprScreen::snack(const QString &text, bool isError, int ms)
{
    MessageBar::show(this, text, ms, isError ? MessageBar::errorColor() : MessageBar::successColor());
}

// Ignores blank input. Otherwise it clears results, error, selection and any shown or pending
// export, and bumps both tickets so that late replies of older searches and exports are dropped.
// It then shows the busy state and starts runSearch with the trimmed text.
void GdprScreen::search()
{
    const QString text = m_search->text().trimmed();
    if (text.isEmpty())
        return;
    m_searching = true;
    m_searchError.reset();
    m_searchEndedSession = false;
    m_results = UserRows();
    // Bumping the version makes the next renderPanel hand the emptied rows to the list.
    ++m_resultsVersion;
    m_exportData.reset();
    m_exportText.clear();
    m_selectedUser.reset();
    // A pending export belongs to the cleared selection.
    m_exporting = false;
    ++m_exportTicket;
    const quint64 ticket = ++m_searchTicket;
    renderPanel();
    renderPane();
    QPointer<GdprScreen> self(this);
    // The coroutine gets a QPointer rather than this, because the screen may be destroyed before
    // the reply arrives.
    async::spawn([self, text, ticket]() -> QCoro::Task<> { co_await runSearch(self, text, ticket); });
}

// Awaits the user rows for the query. On failure it keeps the error text and whether the error
// ends the session. The outcome applies only if the screen still exists and its ticket is still
// the latest. Only the panel is re-rendered, because search() already reset the pane.
QCoro::Task<> GdprScreen::runSearch(QPointer<GdprScreen> self, QString text, quint64 ticket)
{
    std::optional<UserRows> users;
    std::optional<QString> failure;
    bool endsSession = false;
    try {
        const std::optional<QString> query = text;
        UserRows found = co_await userrows::fetchUserRows(query);
        users = std::move(found);
    } catch (...) {
        failure = errors::errorText(std::current_exception());
        endsSession = errors::endsSession(std::current_exception());
    }
    if (!self || self->m_searchTicket != ticket)
        co_return;
    self->m_searching = false;
    if (users) {
        self->m_results = std::move(*users);
        ++self->m_resultsVersion;
    } else {
        self->m_searchError = failure;
        self->m_searchEndedSession = endsSession;
    }
    self->renderPanel();
}

// Selects the user, marks the export pending and clears any shown export. A new ticket makes an
// older export's reply be dropped. The renders show the tinted tile and the progress ring before
// runExport starts.
void GdprScreen::exportUser(const User &user)
{
    m_exporting = true;
    m_exportData.reset();
    m_exportText.clear();
    m_selectedUser = user;
    const quint64 ticket = ++m_exportTicket;
    renderPanel();
    renderPane();
    QPointer<GdprScreen> self(this);
    async::spawn([self, user, ticket]() -> QCoro::Task<> { co_await runExport(self, user, ticket); });
}

// On failure m_exportData is still empty from exportUser, so renderPane falls back to the
// placeholder, and a 4-second error snack shows the message.
QCoro::Task<> GdprScreen::runExport(QPointer<GdprScreen> self, User user, quint64 ticket)
{
    std::optional<Json> data;
    QString failure;
    try {
        auto repo = Services::instance().container().read(gdprRepositoryProvider);
        Json reply = co_await repo->exportUserData(user.id);
        data = std::move(reply);
    } catch (...) {
        failure = errors::errorText(std::current_exception());
    }
    if (!self || self->m_exportTicket != ticket)
        co_return;
    self->m_exporting = false;
    if (data) {
        // The text is built from data before data is moved into m_exportData.
        self->m_exportText = json::pretty(*data);
        self->m_exportData = std::move(data);
        self->renderPane();
    } else {
        self->renderPane();
        self->snack(u"Export failed: "_s + failure, true);
    }
}

// Only starts runErase; no state changes until the user confirms.
void GdprScreen::erase(const User &user)
{
    QPointer<GdprScreen> self(this);
    async::spawn([self, user]() -> QCoro::Task<> { co_await runErase(self, user); });
}

// Asks for confirmation with the full email shown. A dismissed dialog, a false answer or a
// destroyed screen stops here. Unlike search and export, erase takes no ticket, so its outcome is
// applied whatever happened meanwhile.
QCoro::Task<> GdprScreen::runErase(QPointer<GdprScreen> self, User user)
{
    ConfirmDialog::Options options;
    options.title = u"Erase user data"_s;
    options.text = u"You are about to permanently erase:"_s;
    // The address the user confirms is shown whole, wrapped where it has to be.
    options.emphasis = user.email;
    options.warning = u"This action is irreversible. The account will be anonymised and all comments deleted."_s;
    options.cancelLabel = u"Cancel"_s;
    options.cancelColor = AppColors::white(0.54);
    options.confirmLabel = u"Erase permanently"_s;
    options.destructive = true;
    options.confirmColor = AppColors::redAccent();
    options.boxColor = AppColors::inputFill;
    const std::optional<bool> answer = co_await ConfirmDialog::ask(self, options);
    if (!self || answer != true)
        co_return;
    QString failure;
    bool ok = false;
    try {
        auto repo = Services::instance().container().read(gdprRepositoryProvider);
        co_await repo->eraseUser(user.id);
        ok = true;
    } catch (...) {
        failure = errors::errorText(std::current_exception());
    }
    // Checked again because the screen may be gone by the time the erase request returns.
    if (!self)
        co_return;
    if (!ok) {
        self->snack(u"Erase failed: "_s + failure, true);
        co_return;
    }
    self->snack(u"User data erased successfully"_s, false);
    // After success it clears the results, any export, the selection and the search text. It bumps
    // the export ticket so a pending export of the erased user is dropped.
    self->m_results = UserRows();
    ++self->m_resultsVersion;
    self->m_exportData.reset();
    self->m_exportText.clear();
    self->m_selectedUser.reset();
    self->m_exporting = false;
    ++self->m_exportTicket;
    self->m_search->clear();
    self->renderPanel();
    self->renderPane();
}

// Does nothing without an export; otherwise it puts the pretty-printed JSON on the clipboard and
// confirms with a snack.
void GdprScreen::copyExport()
{
    if (!m_exportData)
        return;
    QApplication::clipboard()->setText(m_exportText);
    snack(u"Copied to clipboard"_s, false);
}

// Brings the panel widgets in line with the state fields. The session-ended view replaces the
// plain error label when the last search failed for the session. The count and the list are hidden
// while there are no results.
void GdprScreen::renderPanel()
{
    focuskeep::setEnabled(m_searchButton, !m_searching);
    m_progress->setVisible(m_searching);
    m_errorLabel->setText(m_searchError.value_or(QString()));
    m_errorLabel->setVisible(m_searchError.has_value() && !m_searchEndedSession);
    m_sessionEnded->setVisible(m_searchEndedSession);
    m_countLabel->setText(gdpr::countText(m_results.size()));
    m_countLabel->setVisible(!m_results.isEmpty());

    // The list gets new rows only when m_resultsVersion has moved since it was last fed, so
    // repeated renders do not clear its read cache through setUsers.
    if (m_resultsListed != m_resultsVersion) {
        m_resultsList->setUsers(m_results);
        m_resultsListed = m_resultsVersion;
    }
    m_resultsList->setSelectedId(m_selectedUser ? std::optional<qint64>(m_selectedUser->id) : std::nullopt);
    m_resultsList->setVisible(!m_results.isEmpty());
    // The trailing stretch takes the spare height only while there are no results; with results,
    // the list at stretch 1 takes it.
    const int stretchAt = m_panelColumn->count() - 1;
    m_panelColumn->setStretch(stretchAt, m_results.isEmpty() ? 1 : 0);
}

// Builds a fresh pane widget for one of three states: a progress ring while exporting, the
// placeholder without an export, or else the title bar above the export text. It records the
// state's name in m_paneName and swaps the new widget in for the old pane through replaceBody.
void GdprScreen::renderPane()
{
    QWidget *view = new QWidget();
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_exporting) {
        m_paneName = u"exporting"_s;
        column->addWidget(new ProgressRing(36, 4.0, AppColors::primary, view), 0, Qt::AlignCenter);
    } else if (!m_exportData) {
        m_paneName = u"placeholder"_s;
        column->addStretch(1);
        column->addWidget(new IconView(u"privacy_tip"_s, AppColors::borderSubtle, 48, view), 0, Qt::AlignHCenter);
        column->addSpacing(12);
        QLabel *hint = styledlabel::styledLabel(u"Select a user and click export to preview their data"_s, AppColors::white(0.32), 13,
                                   std::nullopt, view);
        hint->setObjectName(u"exportPlaceholder"_s);
        // A narrow pane wraps the hint rather than cutting it.
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignHCenter);
        hint->setContentsMargins(16, 0, 16, 0);
        column->addWidget(hint);
        column->addStretch(1);
    } else {
        m_paneName = u"export"_s;
        auto *bar = new GdprExportBar(view);
        bar->setObjectName(u"exportBar"_s);
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(u"#exportBar { background-color: %1; }"_s.arg(AppColors::css(AppColors::surface)));
        auto *barRow = new QBoxLayout(QBoxLayout::LeftToRight, bar);
        barRow->setContentsMargins(20, 14, 20, 14);
        barRow->setSpacing(12);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        // Without a selected user the title is just the prefix.
        const QString name = m_selectedUser ? m_selectedUser->displayName() : QString();
        auto *title = new GdprElidedLabel(u"Export — "_s + name, bar);
        QFont titleFont = AppFonts::pixelFont(14, QFont::Bold);
        title->setFont(titleFont);
        title->setStyleSheet(u"color: #ffffff;"_s);
        title->setObjectName(u"exportTitle"_s);
        texts->addWidget(title);
        auto *at = new GdprElidedLabel(u"Exported at: "_s + gdpr::exportedAtText(*m_exportData), bar);
        at->setFont(AppFonts::pixelFont(11));
        at->setStyleSheet(u"color: %1;"_s.arg(AppColors::css(AppColors::white(0.54))));
        at->setObjectName(u"exportedAt"_s);
        texts->addWidget(at);
        barRow->addLayout(texts, 1);
        auto *copy = new QPushButton(u"Copy JSON"_s, bar);
        copy->setObjectName(u"copyJson"_s);
        copy->setIcon(Icons::icon(u"content_copy"_s, AppColors::primary, 16));
        copy->setCursor(Qt::PointingHandCursor);
        copy->setStyleSheet(u"QPushButton { color: %1; background: transparent; border: 1px solid %1; border-radius: 0px;"
                            u" padding: 7px 14px; }"_s.arg(AppColors::css(AppColors::primary)));
        connect(copy, &QPushButton::clicked, this, &GdprScreen::copyExport);
        // The button keeps its whole label; the texts beside it take what is left.
        copy->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // GdprExportBar::arrange reads this minimum width to decide whether the texts fit beside
        // the button.
        copy->setMinimumWidth(copy->sizeHint().width());
        barRow->addWidget(copy, 0, Qt::AlignVCenter);
        // Called after the button is in the row, so the first arrange measures a complete row.
        bar->setParts(barRow, {title, at}, copy);
        column->addWidget(bar);

        auto *text = new GdprExportView(view);
        text->setObjectName(u"exportText"_s);
        text->setText(m_exportText);
        column->addWidget(text, 1);
    }
    // The focus must not follow the pane away (Qt would hand it to the next control of the window,
    // out of this screen): it goes to the results, or to the search field.
    keepFocusOffPane();
    adminparts::replaceBody(m_paneLayout, m_pane, view, 0);
}

// Must run before the old pane is replaced, while m_pane still points at it. It acts only when
// focus lies in that pane, and moves focus to the first of the results list or the search field
// that is visible, enabled and focusable. With neither available, the pane is handed to
// focuskeep::park.
void GdprScreen::keepFocusOffPane()
{
    if (!m_pane)
        return;
    QWidget *focused = window()->focusWidget();
    if (!focused || !(focused == m_pane || m_pane->isAncestorOf(focused)))
        return;
    for (QWidget *target : {static_cast<QWidget *>(m_resultsList), static_cast<QWidget *>(m_search)}) {
        if (target->isVisible() && target->isEnabled() && target->focusPolicy() != Qt::NoFocus) {
            target->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    focuskeep::park(m_pane);
}
