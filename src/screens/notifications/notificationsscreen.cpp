/*
 * Builds the staff notifications screen, a form that sends one e-mail to many recipients, and the
 * picker dialog that chooses saved recipients. The saved recipients and templates come from
 * notificationOptionsProvider, and render swaps the body between a loading view, an error view and
 * the form, which is built only on the first data. The chosen recipients live in m_recipients, and
 * every change to them goes through renderChips, which rebuilds the chips in a
 * NotificationChipFlow and the count line under them. The picker works on its own copy, keyed by
 * lower-cased e-mail, and its chosen signal merges the result back into m_recipients. send checks
 * the form and sets m_sending, then runSend posts the request as a detached coroutine that holds
 * only a QPointer to the screen.
 */
#include "screens/notifications/notificationsscreen.h"

#include "core/theme/blend.h"
#include "core/apiclient.h"
#include "platform/jsonlists.h"
#include "core/controls/applabel.h"
#include "core/controls/appprimarybutton.h"
#include "core/controls/apptextfield.h"
#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/controls/messagebar.h"
#include "core/controls/pageheader.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/fonts.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "widgets/adminparts.h"
#include "widgets/liststateviews.h"
#include "widgets/rowlayout.h"
#include "widgets/elidingcombobox.h"
#include "widgets/styledlabel.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The entries of the template drop-down, read from the templates themselves: "No template
// (plain)" and one entry per template (its id as the entry's data). No item is made per
// template, and a long name is shown cut.
class NotificationsTemplateModel final : public QAbstractListModel {
public:
    // The kept records are moved in and owned by the model for its lifetime.
    NotificationsTemplateModel(json::KeptRecords<NotificationEmailTemplate> templates, QObject *parent)
        : QAbstractListModel(parent), m_templates(std::move(templates))
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // One row more than there are templates, for the plain entry: 3 templates give 4 rows. A
        // valid parent has no children because the list is flat.
        return parent.isValid() ? 0 : int(m_templates.size()) + 1;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const int row = index.row();
        // A row equal to the template count is still valid because row 0 is the plain entry: with
        // 3 templates, row 3 reads template 2.
        if (!index.isValid() || row < 0 || row > m_templates.size())
            return {};
        // Display and edit roles give the same text, so the closed face and the open list agree.
        // The label goes through rowlayout::cut with a limit of 300.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return row == 0 ? u"No template (plain)"_s : rowlayout::cut(m_read.get(m_templates, row - 1)->label(), 300);
        // Only template rows carry an id. Row 0 returns an invalid QVariant, which the activated
        // handler in buildForm turns into no template.
        if (role == Qt::UserRole && row > 0)
            return m_read.get(m_templates, row - 1)->id;
        return {};
    }

private:
    json::KeptRecords<NotificationEmailTemplate> m_templates;
    // The entries the list in view read last.
    json::RecentlyShown<NotificationEmailTemplate> m_read;
};

// The saved recipients and templates, read once per run and never invalidated.
const state::FutureProvider<NotificationOptions> notificationOptionsProvider{
    u"notificationOptionsProvider"_s,
    [](state::Ref &) -> QCoro::Task<NotificationOptions> {
        // The lists are read while the reply is parsed (off the window's thread for a long one)
        // and kept as their text in the reply: the decoded lists are never whole in memory, and
        // a long list costs about its reply.
        auto recipients = notificationoptions::takeRecipientRows("recipients");
        // Templates are kept as records and decoded by NotificationEmailTemplate::fromJson only
        // when one is read.
        auto templates = json::keepRecords<NotificationEmailTemplate>("templates", &NotificationEmailTemplate::fromJson);
        // Both takers go with the request, so the lists are taken out while the reply is parsed.
        json::ListTakers takers{recipients, templates};
        QCoro::Task<Json> asking = ApiClient::instance().getNotificationOptions(std::move(takers));
        const Json reply = co_await std::move(asking);
        // Read in the order NotificationOptions::fromJson reads: the recipients, the templates,
        // then the rest.
        json::asObject(reply, "notification options");
        // Stays empty when the reply has no recipients list.
        RecipientRows takenRecipients;
        // The taken rows are used only when json::optList finds the list in the reply.
        if (json::optList(reply, "recipients"))
            takenRecipients = RecipientRows(recipients->records());
        json::KeptRecords<NotificationEmailTemplate> takenTemplates;
        if (json::optList(reply, "templates"))
            takenTemplates = templates->records();
        // A copy with both lists erased, so fromJson reads only the remaining fields.
        Json rest = reply;
        rest.erase("recipients");
        rest.erase("templates");
        NotificationOptions options = NotificationOptions::fromJson(rest);
        // Assigned after fromJson so the taken lists are the ones the options hold.
        options.recipients = std::move(takenRecipients);
        options.templates = std::move(takenTemplates);
        co_return options;
    },
};

// Lays its children out in rows, wrapping, 8 pixels apart.
class NotificationChipFlow : public QWidget {
public:
    using QWidget::QWidget;
    // Used both between chips in a row and between rows.
    static constexpr int gap = 8;

    bool hasHeightForWidth() const override { return true; }
    // Measures by running place without moving anything, so asking for a height never changes the
    // chips.
    int heightForWidth(int width) const override { return place(width, false); }
    // Before the first layout the width is 0, so the height is measured for 400 pixels instead.
    QSize sizeHint() const override { return {400, heightForWidth(width() > 0 ? width() : 400)}; }
    QSize minimumSizeHint() const override { return {100, heightForWidth(width() > 0 ? width() : 400)}; }

protected:
    // Each new width places and re-cuts the chips again.
    void resizeEvent(QResizeEvent *) override { place(width(), true); }
    bool event(QEvent *e) override
    {
        // A child's changed hint or a newly added chip changes the needed height, so the geometry
        // is refreshed and the chips are placed again.
        if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::ChildAdded) {
            updateGeometry();
            place(width(), true);
        }
        return QWidget::event(e);
    }

private:
    static int labelWidth(const QLabel *label, const QString &text)
    {
        // Two pixels of slack on top of the text's advance.
        return QFontMetrics(label->font()).horizontalAdvance(text) + 2;
    }
    // A chip's size with its whole label, whatever the label shows now.
    static QSize wholeSize(const QWidget *chip)
    {
        // The hint reflects the label as it is now, which may be cut. Its width is swapped for the
        // width of the full text in the chip's "label" property, so a chip that was cut grows back
        // once there is room.
        QSize s = chip->sizeHint();
        if (auto *label = chip->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            s.setWidth(s.width() - label->sizeHint().width() + labelWidth(label, chip->property("label").toString()));
        return s;
    }

    // With move false this only measures and returns the height. With move true it also sets each
    // chip's geometry and label text.
    int place(int width, bool move) const
    {
        // x and y are the pen position, and line is the height of the tallest chip in the current
        // row.
        int x = 0, y = 0, line = 0;
        for (QObject *o : children()) {
            auto *w = qobject_cast<QWidget *>(o);
            // Hidden chips take no room, so chips that renderChips hid before deletion are
            // skipped.
            if (!w || w->isHidden())
                continue;
            const QSize s = wholeSize(w);
            // A wrap happens only when x > 0, so a chip wider than the row sits alone on its row
            // and no empty row is made. With width 300 and chips 120 wide, the third starts at
            // 256, and 256 + 120 > 300 wraps it.
            if (x > 0 && x + s.width() > width) {
                x = 0;
                y += line + gap;
                line = 0;
            }
            if (move) {
                // A chip wider than the row shows its label cut with "…", its close icon in view.
                if (auto *label = w->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
                    const QString full = w->property("label").toString();
                    // The label loses exactly the chip's overflow. A 350-pixel chip in a 300-pixel
                    // row gives its label 50 pixels less, and a chip that fits keeps the full
                    // width.
                    const int room = labelWidth(label, full) - std::max(0, s.width() - width);
                    label->setText(rowlayout::elideLine(full, label->font(), room));
                }
                // The chip is never wider than the row.
                w->setGeometry(x, y, std::min(s.width(), width), s.height());
            }
            // The advance uses the whole width, so the chip after a clamped one always wraps.
            x += s.width() + gap;
            line = std::max(line, s.height());
        }
        // No visible chip gives height 0. Only the bottom margin is added, which renderChips sets
        // to 12 while chips exist.
        return line == 0 ? 0 : y + line + contentsMargins().bottom();
    }
};

// A titled, bordered panel around content, used for the Recipients and Message sections.
QWidget *notificationCard(const QString &title, QWidget *content, QWidget *parent)
{
    auto *card = new QWidget(parent);
    // The object name scopes the style sheet selector, so the background and border do not reach
    // the card's children.
    card->setObjectName(u"notificationCard"_s);
    // A plain QWidget paints a style-sheet background only with this attribute.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(u"#notificationCard { background-color: %1; border: 1px solid %2; }"_s.arg(
        AppColors::css(AppColors::surface), AppColors::css(AppColors::border)));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(0);
    column->addWidget(styledlabel::styledLabel(title, Qt::white, 14, QFont::DemiBold, card));
    column->addSpacing(14);
    column->addWidget(content);
    return card;
}

// The filled accent style shared by the Add buttons of the form and the picker.
QString notificationFilledButton()
{
    return u"QPushButton { background-color: %1; color: %2; border: none; border-radius: 0px; padding: 10px 16px;"
           u" font-weight: 600; }"_s.arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::onPrimary));
}

} // namespace

namespace notifications {

// 0 gives "No recipients selected", 1 gives "1 recipient selected" and 3 gives "3 recipients
// selected".
QString selectionText(qsizetype count)
{
    if (count == 0)
        return u"No recipients selected"_s;
    return QString::number(count) + u" recipient"_s + (count == 1 ? QString() : u"s"_s) + u" selected"_s;
}

SendOutcome sendOutcome(qint64 sent, qint64 failed)
{
    // A failed count of 0 or below counts as no failures: sent 1 gives "Sent to 1 recipient". Any
    // failure gives "Sent 3, 2 failed", and its second field is true only when sent is 0.
    if (failed <= 0)
        return {u"Sent to "_s + QString::number(sent) + u" recipient"_s + (sent == 1 ? QString() : u"s"_s), false,
                true};
    return {u"Sent "_s + QString::number(sent) + u", "_s + QString::number(failed) + u" failed"_s, sent == 0, false};
}

// Only a non-blank e-mail counts, so rows without one are neither listed in the picker nor counted
// by anyAddressed.
bool isAddressed(const RecipientRows &options, qsizetype i) { return !options.email(i).trimmed().isEmpty(); }

bool anyAddressed(const RecipientRows &options)
{
    for (qsizetype i = 0; i < options.size(); ++i)
        if (isAddressed(options, i))
            return true;
    return false;
}

// Returns positions into options, not copies. Unaddressed rows are dropped even when the search is
// empty.
QList<qsizetype> matching(const RecipientRows &options, const QString &search)
{
    // Compared ignoring case, from the names and e-mails kept for it: no record is read.
    QList<qsizetype> out;
    // Reserved for the worst case and squeezed after, so the list ends at its exact size.
    out.reserve(options.size());
    for (qsizetype i = 0; i < options.size(); ++i)
        if (isAddressed(options, i) && options.matches(i, search))
            out.append(i);
    out.squeeze();
    return out;
}

} // namespace notifications

// ---------------------------------------------------------------------------------------------
// RecipientPickList

RecipientPickList::RecipientPickList(QWidget *parent) : PaintedRowList(parent)
{
    setObjectName(u"pickerList"_s);
    setRowSpacing(0, 0, 0, 0);
}

void RecipientPickList::setRows(RecipientRows options, QList<qsizetype> rows, const QSet<QString> *picked)
{
    // The rows read before belong to the old options, so they are dropped first.
    m_read.clear();
    m_options = std::move(options);
    m_rows = std::move(rows);
    // Borrowed, not owned: the dialog's key set must outlive these rows, and its changes show on
    // the next paint.
    m_picked = picked;
    // The count is set last, after the data it counts is in place.
    setCount(int(m_rows.size()));
}

std::optional<NotificationRecipient> RecipientPickList::recipient(int row) const
{
    // placeOf maps a shown row to its position in the options. A negative position gives no
    // recipient.
    const qsizetype at = placeOf(row);
    return at < 0 ? std::nullopt : m_options.tryRead(at);
}

const NotificationRecipient &RecipientPickList::shownAt(int row) const
{
    return m_read.get(m_options.records(), int(placeOf(row))).cut();
}

bool RecipientPickList::isTicked(int row) const
{
    const qsizetype at = placeOf(row);
    // The lower-cased e-mail is compared with keys the dialog also lowers, so the same address in
    // any case shows ticked.
    return m_picked && at >= 0 && m_picked->contains(m_options.email(at).toLower());
}

QString RecipientPickList::title(int row) const { return m_options.name(placeOf(row)); }

QString RecipientPickList::subtitle(int row) const
{
    const std::optional<NotificationRecipient> r = recipient(row);
    return r ? r->email + u"  ·  "_s + r->kind : QString();
}

RecipientPickList::Parts RecipientPickList::parts(const QRect &box, int row) const
{
    Parts out;
    // The box in front, then the texts beside it: nothing overlaps.
    out.box = QRect(box.left() + 8, box.center().y() - 9, 18, 18);
    const int left = out.box.right() + 1 + 14;
    // The texts end 8 pixels before the right edge, and a narrow row gives them 0 width rather
    // than a negative one.
    const int width = std::max(0, box.right() - 8 - left);
    const QFont titleFont = AppFonts::pixelFont(13);
    const QFont subtitleFont = AppFonts::pixelFont(11);
    const int th = QFontMetrics(titleFont).height();
    const int sh = QFontMetrics(subtitleFont).height();
    // Centres the block of title, a 2-pixel gap and subtitle in the row.
    const int top = box.top() + (box.height() - th - 2 - sh) / 2;
    out.title = QRect(left, top, width, th);
    out.subtitle = QRect(left, top + th + 2, width, sh);
    const NotificationRecipient &r = shownAt(row);
    out.titleText = rowlayout::elideLine(r.name, titleFont, width);
    // Cut the e-mail before joining: a long address never costs more than the line shows.
    const QString email = r.email.size() > 400 ? rowlayout::cut(r.email, 400) : r.email;
    const QString kind = r.kind.size() > 400 ? rowlayout::cut(r.kind, 400) : r.kind;
    // The joined line is elided to the subtitle's width, the same join the subtitle method builds.
    out.subtitleText = rowlayout::elideLine(email + u"  ·  "_s + kind, subtitleFont, width);
    return out;
}

// Every row has the same height, whatever its content.
int RecipientPickList::rowHeight(int, int) const { return checkRowHeight; }

void RecipientPickList::paintRow(QPainter &p, const QRect &box, int row, bool hovered) const
{
    const QColor ground = hovered ? AppColors::surfaceHover : AppColors::surface;
    p.fillRect(box, ground);
    const Parts at = parts(box, row);
    if (isTicked(row)) {
        p.fillRect(at.box, AppColors::primary);
        // The tick in the accent's readable colour: white on a dark accent, dark on the white default.
        Icons::paint(p, QRectF(at.box).adjusted(1, 1, -1, -1), u"check"_s, AppColors::onPrimary);
    } else {
        // The 54% white is blended onto the row's current ground, so the outline suits both the
        // plain and the hovered background.
        p.setPen(QPen(blend::over(AppColors::white(0.54), ground), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(at.box).adjusted(1, 1, -1, -1));
    }
    p.setFont(AppFonts::pixelFont(13));
    p.setPen(Qt::white);
    p.drawText(at.title, Qt::AlignLeft | Qt::AlignVCenter, at.titleText);
    p.setFont(AppFonts::pixelFont(11));
    p.setPen(AppColors::white(0.54));
    p.drawText(at.subtitle, Qt::AlignLeft | Qt::AlignVCenter, at.subtitleText);
}

// One zone with id 0 covers the whole row, so a press anywhere on it reaches the dialog's toggle.
QList<PaintedRowList::Zone> RecipientPickList::zones(const QRect &box, int) const { return {{0, box, QString()}}; }

QList<RowKeys::Action> RecipientPickList::rowActions(int row) const
{
    // The single key action names what pressing it will do, following the tick state.
    return {{isTicked(row) ? u"Untick"_s : u"Tick"_s, 0}};
}

QString RecipientPickList::rowToolTip(int row) const
{
    const NotificationRecipient &r = shownAt(row);
    // Both lines are passed through rowlayout::cut with 300, so a huge name or address gives a
    // bounded tooltip.
    return rowlayout::cut(r.name, 300) + u"\n"_s + rowlayout::cut(r.email, 300);
}

// ---------------------------------------------------------------------------------------------
// RecipientPickerDialog

RecipientPickerDialog::RecipientPickerDialog(RecipientRows options, NotificationRecipientList initial,
                                             QWidget *parent)
    : DialogFrame(parent, true), m_options(std::move(options))
{
    setObjectName(u"recipientPicker"_s);
    box()->setObjectName(u"dialogBox"_s);
    setPreferredBoxWidth(468);
    // The initial recipients start ticked, and the Add count includes them.
    notificationoptions::appendRecipients(m_picked, initial);
    // Keys are lower-cased to match isTicked and toggle.
    for (const NotificationRecipient &r : std::as_const(m_picked))
        m_pickedKeys.insert(r.email.toLower());
    QWidget *host = box();

    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(0);
    column->addWidget(styledlabel::styledLabel(u"Select recipients"_s, Qt::white, 16, std::nullopt, host));
    column->addSpacing(14);

    auto *content = new QWidget(host);
    // Fixed size, so filtering down to a few rows never resizes the dialog.
    content->setFixedSize(420, 460);
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(12);
    const adminparts::SearchField search =
        adminparts::searchField({u"pickerSearch"_s, u"Search users & customers…"_s, 14, true}, content);
    m_search = search.edit;
    inner->addWidget(search.frame);
    // Each keystroke filters again from all options.
    connect(m_search, &QLineEdit::textChanged, this, &RecipientPickerDialog::fill);
    m_list = new RecipientPickList(content);
    // The zone id is ignored because each row has only one zone.
    connect(m_list, &PaintedRowList::zonePressed, this, [this](int row, int) { toggle(row); });
    inner->addWidget(m_list, 1);
    m_noMatches = styledlabel::styledLabel(u"No matches"_s, AppColors::white(0.54), 13, std::nullopt, content);
    m_noMatches->setObjectName(u"noMatches"_s);
    m_noMatches->setAlignment(Qt::AlignCenter);
    // Shares the list's stretch, and fill keeps only one of the two visible.
    inner->addWidget(m_noMatches, 1);
    column->addWidget(content);
    column->addSpacing(14);

    auto *actions = new QHBoxLayout();
    actions->addStretch(1);
    m_cancel = new QPushButton(u"Cancel"_s, host);
    m_cancel->setObjectName(u"pickerCancel"_s);
    // Auto-default is off, so Enter in the search field does not press Cancel or Add.
    m_cancel->setAutoDefault(false);
    m_cancel->setStyleSheet(u"QPushButton { color: %1; background: transparent; border: none; padding: 8px 14px; }"_s.arg(
        AppColors::css(AppColors::white(0.7))));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(m_cancel);
    m_add = new QPushButton(host);
    m_add->setObjectName(u"pickerAdd"_s);
    m_add->setAutoDefault(false);
    m_add->setStyleSheet(notificationFilledButton());
    connect(m_add, &QPushButton::clicked, this, [this] {
        // Emits the whole picked list, initial recipients included, and the screen merges it into
        // its own.
        Q_EMIT chosen(m_picked);
        accept();
    });
    actions->addWidget(m_add);
    column->addLayout(actions);
    // Runs last, because updateAddLabel writes to m_add.
    fill();
}

void RecipientPickerDialog::fill()
{
    // The key set lives in the dialog, so the pointer handed over stays valid as long as the list.
    m_list->setRows(m_options, notifications::matching(m_options, m_search->text()), &m_pickedKeys);
    const bool any = m_list->count() > 0;
    m_list->setVisible(any);
    m_noMatches->setVisible(!any);
    updateAddLabel();
}

void RecipientPickerDialog::toggle(int row)
{
    // Guards against a press on a row that filtering has removed.
    if (row < 0 || row >= m_list->count())
        return;
    const std::optional<NotificationRecipient> read = m_list->recipient(row);
    if (!read)
        return;
    const NotificationRecipient &r = *read;
    const QString key = r.email.toLower();
    if (m_pickedKeys.contains(key)) {
        m_pickedKeys.remove(key);
        // Removes every equal entry, so one untick clears duplicates too.
        m_picked.removeAll(r);
    } else {
        m_pickedKeys.insert(key);
        m_picked.append(r);
    }
    // Equal recipients tick together: every row reads the same set.
    m_list->viewport()->update();
    updateAddLabel();
}

// Counts all picked recipients, including the ones passed in at the start.
void RecipientPickerDialog::updateAddLabel() { m_add->setText(u"Add ("_s + QString::number(m_picked.size()) + u")"_s); }

// ---------------------------------------------------------------------------------------------
// NotificationsScreen

NotificationsScreen::NotificationsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"notificationsScreen"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The header stays in place, and render swaps only the body below it.
    m_layout->addWidget(new PageHeader(u"Notifications"_s, {}, this));
    // render receives each of the provider's values while this screen exists.
    Services::instance().container().watch(notificationOptionsProvider, this,
                                           [this](const state::AsyncValue<NotificationOptions> &v) { render(v); });
}

void NotificationsScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}

void NotificationsScreen::render(const state::AsyncValue<NotificationOptions> &value)
{
    QWidget *view = nullptr;
    if (value.isLoading()) {
        m_stateName = u"loading"_s;
        view = new ListLoadingView();
    } else if (value.hasError()) {
        m_stateName = u"error"_s;
        view = new ListErrorView(value.error());
    } else {
        // The form is built once; the value never changes after it arrived.
        if (m_stateName == u"data")
            return;
        m_stateName = u"data"_s;
        m_options = value.value();
        view = buildForm();
    }
    // replaceBody puts the new view in place of m_body.
    adminparts::replaceBody(m_layout, m_body, view);
}

QWidget *NotificationsScreen::buildForm()
{
    auto *scroll = new QScrollArea();
    scroll->setObjectName(u"notificationForm"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    auto *page = new QWidget();
    page->setObjectName(u"notificationPage"_s);
    page->setStyleSheet(u"#notificationPage { background: transparent; }"_s);
    auto *outer = new QHBoxLayout(page);
    // The 100-pixel bottom margin keeps the footer clear of the window's lower edge when scrolled
    // to the end.
    outer->setContentsMargins(22, 20, 22, 100);
    auto *form = new QWidget(page);
    form->setMaximumWidth(640);
    form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Centred, as wide as it may be: the stretches only take what the form's limit leaves.
    outer->addStretch(1);
    // A stretch of 1000 against 1 on each side gives the form all the width up to its 640 limit.
    // Only the rest centres it.
    outer->addWidget(form, 1000, Qt::AlignTop);
    outer->addStretch(1);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Recipients
    auto *recipients = new QWidget(form);
    auto *rcol = new QVBoxLayout(recipients);
    rcol->setContentsMargins(0, 0, 0, 0);
    rcol->setSpacing(0);
    m_chips = new NotificationChipFlow(recipients);
    m_chips->setObjectName(u"chips"_s);
    rcol->addWidget(m_chips);
    auto *addRow = new QHBoxLayout();
    addRow->setSpacing(10);
    AppTextFieldOptions addressOptions;
    addressOptions.hint = u"Add email address…"_s;
    addressOptions.keyboardType = InputKind::Email;
    m_address = new AppTextField(addressOptions, recipients);
    m_address->setObjectName(u"addressField"_s);
    // Pressing Enter in the address field adds the address, like the Add button.
    connect(m_address, &AppTextField::submitted, this, [this] { addCustomEmail(); });
    addRow->addWidget(m_address, 1);
    auto *add = new QPushButton(u"Add"_s, recipients);
    add->setObjectName(u"addAddress"_s);
    add->setIcon(Icons::icon(u"add"_s, AppColors::onPrimary, 18));
    add->setAutoDefault(false);
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(notificationFilledButton());
    connect(add, &QPushButton::clicked, this, &NotificationsScreen::addCustomEmail);
    addRow->addWidget(add);
    rcol->addLayout(addRow);
    rcol->addSpacing(12);
    // The picker opens only when some saved recipient has an address. The label says so when none
    // does.
    const bool anySaved = notifications::anyAddressed(m_options->recipients);
    m_pickerButton =
        new QPushButton(anySaved ? u"Pick from users && customers"_s : u"No saved recipients"_s, recipients);
    m_pickerButton->setObjectName(u"pickerButton"_s);
    m_pickerButton->setIcon(Icons::icon(u"people"_s, AppColors::white(anySaved ? 1.0 : 0.38), 18));
    m_pickerButton->setEnabled(anySaved);
    m_pickerButton->setCursor(Qt::PointingHandCursor);
    m_pickerButton->setStyleSheet(
        u"QPushButton { color: #ffffff; background: transparent; border: 1px solid %1; border-radius: 0px;"
        u" padding: 12px 14px; text-align: left; } QPushButton:disabled { color: %2; }"_s.arg(
            AppColors::css(AppColors::border), AppColors::css(AppColors::white(0.38))));
    connect(m_pickerButton, &QPushButton::clicked, this, &NotificationsScreen::openPicker);
    rcol->addWidget(m_pickerButton, 0, Qt::AlignLeft);
    column->addWidget(notificationCard(u"Recipients"_s, recipients, form));
    column->addSpacing(16);

    // Message
    auto *message = new QWidget(form);
    auto *mcol = new QVBoxLayout(message);
    mcol->setContentsMargins(0, 0, 0, 0);
    mcol->setSpacing(0);
    // Without templates no drop-down is built, and setTemplate then only records the id.
    if (!m_options->templates.isEmpty()) {
        auto *templateCaption = new AppLabel(u"EMAIL TEMPLATE"_s, message);
        mcol->addWidget(templateCaption);
        mcol->addSpacing(6);
        m_templateBox = new ElidingComboBox();
        m_templateBox->setObjectName(u"templateBox"_s);
        m_templateBox->dress(QColor(Qt::white), AppColors::surface, u" QComboBox { font-size: 14px; }"_s);
        // Sized by the form, not by its entries: the entries are never all measured.
        m_templateBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The box's minimum width holds about 12 characters.
        m_templateBox->setMinimumContentsLength(12);
        m_templateBox->setModel(new NotificationsTemplateModel(m_options->templates, m_templateBox));
        // Every entry is one line: the open list measures one entry, not all of them.
        if (auto *list = qobject_cast<QListView *>(m_templateBox->view()))
            list->setUniformItemSizes(true);
        // activated fires only for the user's choice, not for setCurrentIndex in setTemplate, so
        // choosing never loops back.
        connect(m_templateBox, &QComboBox::activated, this, [this](int index) {
            const QVariant id = m_templateBox->itemData(index);
            setTemplate(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
        });
        templateCaption->names(m_templateBox);
        mcol->addWidget(new InputFrame(m_templateBox, inputdecoration::appInputDecoration(), message));
        mcol->addSpacing(16);
    }
    auto *subjectCaption = new AppLabel(u"SUBJECT"_s, message);
    mcol->addWidget(subjectCaption);
    mcol->addSpacing(6);
    AppTextFieldOptions subjectOptions;
    subjectOptions.hint = u"Email subject"_s;
    m_subject = new AppTextField(subjectOptions, message);
    m_subject->setObjectName(u"subjectField"_s);
    subjectCaption->names(m_subject);
    mcol->addWidget(m_subject);
    mcol->addSpacing(16);
    auto *messageCaption = new AppLabel(u"MESSAGE"_s, message);
    mcol->addWidget(messageCaption);
    mcol->addSpacing(6);
    AppTextFieldOptions messageOptions;
    messageOptions.hint = u"Write your message… (basic HTML supported)"_s;
    messageOptions.maxLines = 14;
    m_message = new AppTextField(messageOptions, message);
    m_message->setObjectName(u"messageField"_s);
    messageCaption->names(m_message);
    // Applies only when the field has a multi-line editor. It grows from 6 to 14 lines: a line
    // spacing of 18 gives 116 to 260 pixels.
    if (QPlainTextEdit *edit = m_message->textEdit()) {
        const int line = edit->fontMetrics().lineSpacing();
        edit->setMinimumHeight(line * 6 + 8);
        edit->setMaximumHeight(line * 14 + 8);
    }
    mcol->addWidget(m_message);
    column->addWidget(notificationCard(u"Message"_s, message, form));
    column->addSpacing(20);

    // Footer
    auto *footer = new QHBoxLayout();
    m_selection = styledlabel::styledLabel(QString(), AppColors::white(0.54), 12, std::nullopt, form);
    m_selection->setObjectName(u"selectionCount"_s);
    footer->addWidget(m_selection, 1);
    // The send callback runs the checks in send.
    m_send = new AppPrimaryButton(u"Send"_s, [this] { send(); }, false, form);
    m_send->setObjectName(u"sendButton"_s);
    m_send->setFixedWidth(160);
    footer->addWidget(m_send);
    column->addLayout(footer);

    scroll->setWidget(page);
    // Fills the chips and the count line from m_recipients, and needs m_selection built first.
    renderChips();
    return scroll;
}

QList<QWidget *> NotificationsScreen::chips() const
{
    // Finds chips by their object name among direct children. Until the form is built there are
    // none.
    return m_chips ? m_chips->findChildren<QWidget *>(u"chip"_s, Qt::FindDirectChildrenOnly) : QList<QWidget *>();
}

void NotificationsScreen::renderChips()
{
    if (!m_chips)
        return;
    for (QWidget *old : chips()) {
        // Hidden at once so place skips them. deleteLater is used because the clicked close button
        // may belong to one of these chips. The name is cleared so chips() no longer finds them.
        old->hide();
        old->deleteLater();
        old->setObjectName(QString());
    }
    for (const NotificationRecipient &r : std::as_const(m_recipients)) {
        auto *chip = new QWidget(m_chips);
        chip->setObjectName(u"chip"_s);
        chip->setProperty("label", r.chipLabel());
        chip->setAttribute(Qt::WA_StyledBackground);
        chip->setStyleSheet(u"#chip { background-color: %1; border: 1px solid %2; }"_s.arg(
            AppColors::css(AppColors::withOpacity(AppColors::primary, 0.12)),
            AppColors::css(AppColors::withOpacity(AppColors::primary, 0.4))));
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 4, 4, 4);
        row->setSpacing(4);
        row->addWidget(styledlabel::styledLabel(r.chipLabel(), Qt::white, 12, std::nullopt, chip));
        auto *close = new QToolButton(chip);
        close->setObjectName(u"removeChip"_s);
        close->setIcon(Icons::icon(u"close"_s, AppColors::white(0.54), 15));
        close->setIconSize(QSize(15, 15));
        close->setAutoRaise(true);
        close->setCursor(Qt::PointingHandCursor);
        // The recipient is captured by value, so removal still works after the list has changed.
        connect(close, &QToolButton::clicked, this, [this, r] { removeRecipient(r); });
        row->addWidget(close);
        chip->show();
    }
    // An empty flow is hidden and its bottom margin dropped, so no gap is left above the address
    // row.
    m_chips->setVisible(!m_recipients.isEmpty());
    m_chips->setContentsMargins(0, 0, 0, m_recipients.isEmpty() ? 0 : 12);
    m_chips->updateGeometry();
    if (m_selection)
        m_selection->setText(notifications::selectionText(m_recipients.size()));
}

void NotificationsScreen::snack(const QString &text, bool isError)
{
    // Shows for 4000 ms, with the dark error colour for errors and an invalid QColor otherwise.
    MessageBar::show(this, text, 4000, isError ? MessageBar::errorDarkColor() : QColor());
}

void NotificationsScreen::addCustomEmail()
{
    if (!m_address)
        return;
    const QString text = m_address->text().trimmed();
    if (text.isEmpty())
        return;
    // Only an @ and a dot anywhere in the text are needed. "ann@host" is refused for lack of a
    // dot.
    if (!text.contains(u'@') || !text.contains(u'.')) {
        snack(u"Enter a valid email address"_s, true);
        return;
    }
    // appendRecipients merges the address into the current recipients.
    notificationoptions::appendRecipients(m_recipients, {NotificationRecipient::custom(text)});
    m_address->clear();
    renderChips();
}

void NotificationsScreen::removeRecipient(const NotificationRecipient &recipient)
{
    // Removes only the first equal entry.
    const qsizetype at = m_recipients.indexOf(recipient);
    if (at >= 0)
        m_recipients.removeAt(at);
    renderChips();
}

void NotificationsScreen::setTemplate(std::optional<qint64> id)
{
    m_templateId = id;
    if (!m_templateBox)
        return;
    // Index 0, the plain entry, is kept when the id is empty or no entry carries it. If several
    // match, the last one wins.
    int index = 0;
    for (int i = 1; i < m_templateBox->count(); ++i)
        if (id && m_templateBox->itemData(i).toLongLong() == *id)
            index = i;
    m_templateBox->setCurrentIndex(index);
}

void NotificationsScreen::openPicker()
{
    // Needs the loaded options and at least one addressed saved recipient. While m_picker still
    // holds a dialog, no second one opens.
    if (!m_options || !notifications::anyAddressed(m_options->recipients) || m_picker)
        return;
    // The current recipients are passed in, so they open already ticked.
    auto *dialog = new RecipientPickerDialog(m_options->recipients, m_recipients, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &RecipientPickerDialog::chosen, this, [this](const NotificationRecipientList &picked) {
        notificationoptions::appendRecipients(m_recipients, picked);
        renderChips();
    });
    m_picker = dialog;
    // open() shows the dialog window-modally and returns at once, and the chosen signal delivers
    // the result.
    dialog->open();
}

void NotificationsScreen::send()
{
    // m_subject is null until the form exists. m_sending blocks a second send while one is in
    // flight.
    if (m_sending || !m_subject)
        return;
    if (m_recipients.isEmpty()) {
        snack(u"Select at least one recipient"_s, true);
        return;
    }
    if (m_subject->text().trimmed().isEmpty()) {
        snack(u"Subject is required"_s, true);
        return;
    }
    if (m_message->text().trimmed().isEmpty()) {
        snack(u"Message is required"_s, true);
        return;
    }
    // Set before the request leaves: a second press in the meantime sends nothing.
    m_sending = true;
    m_send->setLoading(true);
    QPointer<NotificationsScreen> self(this);
    // The task runs detached, and the QPointer lets it notice when the screen has been deleted.
    async::spawn([self]() -> QCoro::Task<> { co_await runSend(self); });
}

QCoro::Task<> NotificationsScreen::runSend(QPointer<NotificationsScreen> self)
{
    // Copies taken before the await: later edits do not change what is sent, and the clearing
    // afterwards knows what went out.
    const NotificationRecipientList sentTo = self->m_recipients;
    const QString subject = self->m_subject->text().trimmed();
    const QString body = self->m_message->text().trimmed();
    Json request = Json::object();
    Json list = Json::array();
    for (const NotificationRecipient &r : sentTo)
        list.push_back(r.toJson());
    request["recipients"] = std::move(list);
    request["subject"] = subject.toStdString();
    request["body"] = body.toStdString();
    // Null when no template is chosen.
    request["emailTemplateId"] = self->m_templateId ? Json(*self->m_templateId) : Json(nullptr);

    std::optional<notifications::SendOutcome> outcome;
    QString failure;
    // Any exception from the request or from reading the counts becomes the failure text.
    try {
        const Json reply = co_await ApiClient::instance().sendNotification(request);
        const qint64 sent = notificationoptions::notificationCount(reply, "sent");
        const qint64 failed = notificationoptions::notificationCount(reply, "failed");
        outcome = notifications::sendOutcome(sent, failed);
    } catch (...) {
        failure = errors::errorText(std::current_exception());
    }
    // The screen was deleted while waiting, so nothing on it is touched.
    if (!self)
        co_return;
    if (!outcome) {
        self->snack(u"Error: "_s + failure, true);
    } else {
        self->snack(outcome->message, outcome->isError);
        if (outcome->clears) {
            // Only what went out is cleared: recipients added and texts changed while sending stay.
            for (const NotificationRecipient &r : sentTo) {
                const qsizetype at = self->m_recipients.indexOf(r);
                if (at >= 0)
                    self->m_recipients.removeAt(at);
            }
            // Cleared only when unchanged since sending. Text edited in the meantime stays.
            if (self->m_subject->text().trimmed() == subject)
                self->m_subject->clear();
            if (self->m_message->text().trimmed() == body)
                self->m_message->clear();
            // The template goes back to the plain entry.
            self->setTemplate(std::nullopt);
            self->renderChips();
        }
    }
    // Reached on every path where the screen still exists, so sending is enabled again after an
    // error too.
    self->m_sending = false;
    self->m_send->setLoading(false);
}
