/*
 * Shows today's work-log suggestions as painted rows inside a panel that is rebuilt whenever the
 * suggestion list or the accepted set changes. WorklogSuggestions watches two providers, filters
 * out accepted projects, and hands the remaining indices and the in-flight projects to a new
 * SuggestionRows. SuggestionRows measures each row's height once from the notes, paints only rows
 * inside the dirty rect, and turns a button press, on release or by keyboard, into acceptPressed.
 * accept() marks the project in flight, sends the work log asynchronously, then adds the project
 * to the accepted provider, which triggers another render that drops the row.
 */
#include "screens/activity/suggestions.h"

#include "core/apiclient.h"
#include "core/controls/iconview.h"
#include "core/controls/messagebar.h"
#include "core/controls/progressring.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/blend.h"
#include "core/theme/fonts.h"
#include "models/activity_summary.h"
#include "platform/async.h"
#include "platform/iso8601.h"
#include "screens/activity/activityentries.h"
#include "screens/activity/activityviews.h"
#include "widgets/rowkeys.h"
#include "widgets/rowlayout.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace activity {

namespace {

// These fonts both size the rows in setSuggestions and textRects and draw them in paintEvent, so
// changing one changes the row heights too.
QFont suggestionsNameFont() { return AppFonts::pixelFont(14, QFont::DemiBold); }
QFont suggestionsTrackedFont() { return AppFonts::pixelFont(12); }
QFont suggestionsSampleFont() { return AppFonts::pixelFont(11); }
QFont suggestionsButtonFont() { return AppFonts::pixelFont(14, QFont::Bold); }
// The accept button is at least this wide; acceptRect widens it to the text's advance plus 24
// pixels of padding.
constexpr int suggestionsButtonMinWidth = 72;

} // namespace

// ---- rows ------------------------------------------------------------------------------------

SuggestionRows::SuggestionRows(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("suggestionRows"));
    setAccessibleName(QStringLiteral("Suggerimenti worklog · oggi"));
    // Tracking lets mouseMoveEvent run with no button held, so the cursor can turn into a hand
    // over an accept button.
    setMouseTracking(true);
    // The height is fixed by setSuggestions from m_total, so the layout never stretches the rows
    // vertically.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The keyboard: one Tab stop with a current row; Return or Space accepts its suggestion.
    RowKeys::Rows rows;
    rows.count = [this] { return rowCount(); };
    // A row is identified by its project's id, taken from the note rather than the full record.
    rows.id = [this](int row) { return m_list.note(m_shown.at(row)).projectId; };
    rows.rect = [this](int row) { return row >= 0 && row < rowCount() ? rowRect(row) : QRect(); };
    rows.rowAt = [this](const QPoint &pos) {
        const int row = rowAt(pos.y());
        return row >= 0 && rowRect(row).contains(pos) ? row : -1;
    };
    rows.actions = [this](int row) {
        // A busy row offers its one action with empty text, matching the empty button text painted
        // under its ring.
        return QList<RowKeys::Action>{{busyRow(row) ? QString() : acceptText(row), 0}};
    };
    rows.run = [this](int row, int) {
        // The busy check is repeated here so the keyboard cannot start a second accept of a
        // running project.
        if (!busyRow(row))
            Q_EMIT acceptPressed(row);
    };
    // The row's spoken text is the same elided lines that are painted, joined by commas.
    rows.text = [this](int row) { return shownTexts(row).join(QStringLiteral(", ")); };
    RowKeys::attachInPage(this, std::move(rows));
}

void SuggestionRows::setSuggestions(SuggestionList list, QList<qsizetype> shown, const QSet<qint64> &busy)
{
    m_list = std::move(list);
    m_shown = std::move(shown);
    // The cache of read records is keyed by index into the old list, so it must be emptied before
    // the new list is read.
    m_read.clear();
    m_busy = busy;
    // A press left over from the previous rows would otherwise match a different suggestion on
    // release.
    m_pressed = -1;
    // Every row has the same lines but the sample title: two heights, measured once.
    const int name = QFontMetrics(suggestionsNameFont()).height();
    const int tracked = QFontMetrics(suggestionsTrackedFont()).height();
    const int sample = QFontMetrics(suggestionsSampleFont()).height();
    // Same button height as acceptRect computes: font height plus 14.
    const int button = QFontMetrics(suggestionsButtonFont()).height() + 14;
    // A row is as tall as its text block or its button, whichever is taller; e.g. with name 19,
    // tracked 16 and button 19+14=33, a plain row is max(37, 33) = 37.
    const int plain = std::max(name + 2 + tracked, button);
    const int withSample = std::max(name + 2 + tracked + 2 + sample, button);
    m_tops.clear();
    m_tops.reserve(size_t(m_shown.size()) + 1);
    int y = 0;
    for (const qsizetype i : std::as_const(m_shown)) {
        m_tops.push_back(y);
        // m_tops holds each row's top plus one final entry past the last row; every row adds its
        // height and the gap.
        y += (m_list.note(i).hasSample ? withSample : plain) + rowGap;
    }
    m_tops.push_back(y);
    // The trailing gap is dropped: two plain rows of 37 give tops 0, 49, 98 and a total of 98-12 =
    // 86.
    m_total = m_shown.isEmpty() ? 0 : y - rowGap;
    setFixedHeight(m_total);
    // Rings are placed after the height is final, since their positions depend on rowRect.
    placeRings();
    update();
    // The key handler is told the rows changed, so its current row can follow the new count.
    if (RowKeys *keys = RowKeys::of(this))
        keys->rowsChanged();
}

QSize SuggestionRows::sizeHint() const { return {400, m_total}; }

std::optional<WorklogSuggestion> SuggestionRows::suggestion(int row) const
{
    return row < 0 || row >= m_shown.size() ? std::nullopt : m_list.tryRead(m_shown.at(row));
}

const WorklogSuggestion &SuggestionRows::shownAt(int row) const
{
    // The record is read through m_read, which keeps it only while it is among the recently shown
    // rows; there is no range check, so callers check the row first.
    return m_read.get(m_list.records(), int(m_shown.at(row))).cut();
}

bool SuggestionRows::busyRow(int row) const
{
    return row >= 0 && row < m_shown.size() && m_busy.contains(m_list.note(m_shown.at(row)).projectId);
}

QRect SuggestionRows::rowRect(int row) const
{
    if (row < 0 || row >= m_shown.size())
        return {};
    // A row's rectangle excludes the gap below it; the gap itself belongs to no rowRect.
    return QRect(0, m_tops[size_t(row)], width(), m_tops[size_t(row) + 1] - m_tops[size_t(row)] - rowGap);
}

int SuggestionRows::rowOf(qint64 projectId) const
{
    for (int i = 0; i < m_shown.size(); ++i)
        if (m_list.note(m_shown.at(i)).projectId == projectId)
            return i;
    return -1;
}

QString SuggestionRows::acceptText(int row) const
{
    // A busy row has no text, so its button falls back to the minimum width and the ring sits
    // centred in it.
    if (row < 0 || row >= m_shown.size() || busyRow(row))
        return {};
    return QStringLiteral("+ ") + worklogsuggestion::hoursText(shownAt(row).hours) + u'h';
}

QRect SuggestionRows::acceptRect(int row) const
{
    const QRect r = rowRect(row);
    if (r.isEmpty())
        return {};
    const QFontMetrics fm(suggestionsButtonFont());
    const int w = std::max(suggestionsButtonMinWidth, fm.horizontalAdvance(acceptText(row)) + 24);
    const int h = fm.height() + 14;
    // The button is right-aligned in the row and centred vertically.
    return QRect(r.right() + 1 - w, r.top() + (r.height() - h) / 2, w, h);
}

SuggestionRows::Texts SuggestionRows::textRects(int row) const
{
    const QRect r = rowRect(row);
    const QRect button = acceptRect(row);
    // Texts end 12 pixels left of the button; on a very narrow widget the width clamps at zero.
    const int width = std::max(0, button.left() - 12 - r.left());
    const int name = QFontMetrics(suggestionsNameFont()).height();
    const int tracked = QFontMetrics(suggestionsTrackedFont()).height();
    const int sample = QFontMetrics(suggestionsSampleFont()).height();
    const bool hasSample = m_list.note(m_shown.at(row)).hasSample;
    // The text block is centred vertically in the row, with or without the sample line.
    const int block = name + 2 + tracked + (hasSample ? 2 + sample : 0);
    int y = r.top() + (r.height() - block) / 2;
    Texts t;
    t.name = QRect(r.left(), y, width, name);
    y += name + 2;
    t.tracked = QRect(r.left(), y, width, tracked);
    y += tracked + 2;
    // Without a sample the sample rect stays null.
    if (hasSample)
        t.sample = QRect(r.left(), y, width, sample);
    return t;
}

QStringList SuggestionRows::shownTexts(int row) const
{
    if (row < 0 || row >= m_shown.size())
        return {};
    const Texts t = textRects(row);
    const WorklogSuggestion &s = shownAt(row);
    QStringList out{rowlayout::elideLine(s.projectName, suggestionsNameFont(), t.name.width()),
                    rowlayout::elideLine(WorklogSuggestions::trackedLine(s), suggestionsTrackedFont(), t.tracked.width())};
    if (!s.sampleTitles.isEmpty())
        out << rowlayout::elideLine(s.sampleTitles.front(), suggestionsSampleFont(), t.sample.width());
    return out;
}

int SuggestionRows::rowAt(int y) const
{
    // A y above the first row maps to row 0; an empty list gives -1.
    if (m_shown.isEmpty() || y < 0)
        return m_shown.isEmpty() ? -1 : 0;
    // upper_bound over the row tops (excluding the end entry) finds the last top not after y, so a
    // y in a gap maps to the row above and a y past the end maps to the last row.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    return int(std::distance(m_tops.begin(), it)) - 1;
}

void SuggestionRows::paintEvent(QPaintEvent *event)
{
    if (m_shown.isEmpty())
        return;
    QPainter p(this);
    const QColor ground = AppColors::surface;
    const QColor accent = AppColors::primary;
    const QColor buttonFill = blend::over(AppColors::withOpacity(accent, 0.12), ground);
    const QColor trackedColor = blend::over(AppColors::white(0.62), ground);
    const QColor sampleColor = blend::over(AppColors::white(0.38), ground);
    const QRect area = event->rect();
    // Painting starts at the row under the dirty rect's top and stops at the first row whose top
    // lies below its bottom.
    for (int row = std::max(0, rowAt(area.top())); row < m_shown.size() && m_tops[size_t(row)] <= area.bottom(); ++row) {
        const Texts t = textRects(row);
        // The painted lines come from shownTexts, so what is drawn and what is spoken always
        // match.
        const QStringList texts = shownTexts(row);
        p.setFont(suggestionsNameFont());
        p.setPen(Qt::white);
        p.drawText(t.name, Qt::AlignLeft | Qt::AlignVCenter, texts.at(0));
        p.setFont(suggestionsTrackedFont());
        p.setPen(trackedColor);
        p.drawText(t.tracked, Qt::AlignLeft | Qt::AlignVCenter, texts.at(1));
        if (texts.size() > 2) {
            p.setFont(suggestionsSampleFont());
            p.setPen(sampleColor);
            p.drawText(t.sample, Qt::AlignLeft | Qt::AlignVCenter, texts.at(2));
        }
        const QRect button = acceptRect(row);
        p.fillRect(button, buttonFill);
        p.setFont(suggestionsButtonFont());
        p.setPen(accent);
        // On a busy row this draws empty text; the ring child is shown over the button instead.
        p.drawText(button, Qt::AlignCenter, acceptText(row));
    }
}

void SuggestionRows::mousePressEvent(QMouseEvent *event)
{
    // A press takes the keyboard's frame away.
    if (RowKeys *keys = RowKeys::of(this))
        keys->setCurrent(rowAt(event->position().toPoint().y()), false);
    const int row = rowAt(event->position().toPoint().y());
    // Only a left press on a row's button is remembered; the release must land on that same
    // button.
    m_pressed = event->button() == Qt::LeftButton && acceptRect(row).contains(event->position().toPoint()) ? row : -1;
    event->accept();
}

void SuggestionRows::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    // Moving off the button before release cancels the press; a busy row can still emit here, and
    // accept() then ignores the running project.
    if (event->button() == Qt::LeftButton && pressed >= 0 && acceptRect(pressed).contains(event->position().toPoint()))
        Q_EMIT acceptPressed(pressed);
    event->accept();
}

void SuggestionRows::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos.y());
    // The hand cursor appears only over a button whose accept is not running.
    const bool onButton = acceptRect(row).contains(pos) && !busyRow(row);
    setCursor(onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SuggestionRows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The buttons are right-aligned, so a change in width moves them and the rings must follow.
    placeRings();
}

void SuggestionRows::placeRings()
{
    // Existing rings are found by object name and reused in row order; new ones are created only
    // when too few exist.
    const QList<ProgressRing *> old = findChildren<ProgressRing *>(QStringLiteral("acceptRing"), Qt::FindDirectChildrenOnly);
    qsizetype used = 0;
    for (int row = 0; row < m_shown.size() && used <= m_busy.size(); ++row) {
        if (!busyRow(row))
            continue;
        ProgressRing *ring = used < old.size() ? old[used] : new ProgressRing(14, 2.0, AppColors::primary, this);
        ++used;
        ring->setObjectName(QStringLiteral("acceptRing"));
        ring->setProperty("projectId", m_list.note(m_shown.at(row)).projectId);
        const QRect button = acceptRect(row);
        // Each ring is centred on its row's button, one pixel right and down.
        ring->move(button.center().x() - ring->width() / 2 + 1, button.center().y() - ring->height() / 2 + 1);
        ring->show();
    }
    // Rings left over from earlier busy rows are deleted.
    for (qsizetype i = used; i < old.size(); ++i)
        delete old[i];
}

// ---- panel -----------------------------------------------------------------------------------

WorklogSuggestions::WorklogSuggestions(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("worklogSuggestions"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    state::Container &c = Services::instance().container();
    c.watch(suggestionsProvider, this, [this](const state::AsyncValue<SuggestionList> &v) {
        // Refreshing counts as loading, so the rows disappear during a refresh.
        m_loading = v.isLoading() || v.isRefreshing();
        // Data arriving mid-refresh is ignored; the last list loaded stays until the refresh ends.
        if (v.hasData() && !v.isRefreshing())
            m_list = v.value();
        render();
    });
    c.watch(acceptedProvider, this, [this](const QSet<qint64> &accepted) {
        m_accepted = accepted;
        render();
    });
}

QList<qsizetype> WorklogSuggestions::visibleRows() const
{
    QList<qsizetype> out;
    // Nothing is visible while loading or before any list has arrived.
    if (m_loading || !m_list)
        return out;
    out.reserve(m_list->size());
    for (qsizetype i = 0; i < m_list->size(); ++i)
        if (!m_accepted.contains(m_list->note(i).projectId))
            out.append(i);
    return out;
}

qsizetype WorklogSuggestions::visibleCount() const
{
    if (m_loading || !m_list)
        return 0;
    qsizetype n = 0;
    // Counts with the same rule as visibleRows without building the index list.
    for (qsizetype i = 0; i < m_list->size(); ++i)
        n += m_accepted.contains(m_list->note(i).projectId) ? 0 : 1;
    return n;
}

QList<WorklogSuggestion> WorklogSuggestions::visibleSuggestions() const
{
    QList<WorklogSuggestion> out;
    for (const qsizetype i : visibleRows())
        if (std::optional<WorklogSuggestion> s = m_list->tryRead(i))
            out.append(std::move(*s));
    return out;
}

QString WorklogSuggestions::acceptText(qint64 projectId) const
{
    // rowOf gives -1 for a project not shown, and the range checks then return an empty text or
    // rect.
    return m_rows ? m_rows->acceptText(m_rows->rowOf(projectId)) : QString();
}

QRect WorklogSuggestions::acceptRect(qint64 projectId) const
{
    return m_rows ? m_rows->acceptRect(m_rows->rowOf(projectId)) : QRect();
}

QString WorklogSuggestions::trackedLine(const WorklogSuggestion &s)
{
    if (s.alreadyLoggedHours > 0)
        return activitysummary::formatDuration(s.seconds) + QStringLiteral(" tracciate · ") + worklogsuggestion::hoursText(s.alreadyLoggedHours)
            + QStringLiteral("h già loggate");
    return activitysummary::formatDuration(s.seconds) + QStringLiteral(" tracciate");
}

void WorklogSuggestions::render()
{
    // The old panel may be the sender of the acceptPressed that led here, so it is hidden and
    // deleted later instead of at once.
    if (m_panel) {
        m_layout->removeWidget(m_panel);
        m_panel->hide();
        m_panel->deleteLater();
        m_rows = nullptr;
    }
    QList<qsizetype> shown = visibleRows();
    // With nothing to show the whole widget is hidden and takes no room.
    setVisible(!shown.isEmpty());
    if (shown.isEmpty())
        return;
    const QColor accent = AppColors::primary;
    QWidget *panel = activityPanel(QStringLiteral("suggestionsPanel"), this, AppColors::withOpacity(accent, 0.35));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);
    auto *head = new QHBoxLayout();
    head->setSpacing(8);
    head->addWidget(new IconView(QStringLiteral("auto_awesome"), accent, 18, panel));
    head->addWidget(activityLabel(QStringLiteral("Suggerimenti worklog · oggi"), Qt::white, 14, QFont::Bold, panel), 1);
    column->addLayout(head);
    auto *rows = new SuggestionRows(panel);
    // The rows get their own copy of the list and treat the in-flight projects as busy.
    rows->setSuggestions(*m_list, std::move(shown), m_inFlight);
    connect(rows, &SuggestionRows::acceptPressed, this, [this, rows](int row) {
        // The row is checked again in case the signal carries an index outside the current rows.
        if (row < 0 || row >= rows->rowCount())
            return;
        // The whole suggestion: its name goes into the message as it came.
        const std::optional<WorklogSuggestion> chosen = rows->suggestion(row);
        if (chosen)
            accept(*chosen);
    });
    column->addWidget(rows);
    m_rows = rows;
    m_layout->addWidget(panel);
    m_panel = panel;
}

void WorklogSuggestions::accept(const WorklogSuggestion &s)
{
    // One work log per press: while the first request runs, further presses are ignored.
    if (m_inFlight.contains(s.projectId))
        return;
    m_inFlight.insert(s.projectId);
    // Re-rendering right away turns the pressed button into a ring.
    render();
    // The widget may be destroyed while the request runs, so the coroutine holds only a guarded
    // pointer.
    QPointer<WorklogSuggestions> self = this;
    async::spawn([self, s]() -> QCoro::Task<> {
        Json fields = Json::object();
        fields["hours"] = s.hours;
        fields["note"] = "Da tracciamento attività";
        // The work log is dated with today's local date.
        fields["workDate"] = iso8601::toLocalString(now().date()).toStdString();
        try {
            co_await ApiClient::instance().addProjectWorklog(s.projectId, fields);
            // If the widget is gone, the accepted set is not updated.
            if (!self)
                co_return;
            state::Container &c = Services::instance().container();
            QSet<qint64> accepted = c.read(acceptedProvider);
            accepted.insert(s.projectId);
            // The project leaves m_inFlight before the accepted set is stored, because storing it
            // triggers the render that drops the row.
            self->m_inFlight.remove(s.projectId);
            c.set(acceptedProvider, accepted);
            MessageBar::show(self, QStringLiteral("Worklog aggiunto: ") + s.projectName + QStringLiteral(" · ")
                                       + worklogsuggestion::hoursText(s.hours) + u'h');
        } catch (...) {
            // The error text is taken from the current exception before any early return.
            const QString error = errors::errorText(std::current_exception());
            if (!self)
                co_return;
            self->m_inFlight.remove(s.projectId);
            // Re-rendering restores the row's button so the accept can be tried again.
            self->render();
            MessageBar::show(self, QStringLiteral("Errore: ") + error, 4000, activityRed());
        }
    });
}

} // namespace activity
