/*
 * Builds a ticket's conversation column in a scroll area: lead, description, attachments, carbon
 * copies, agent notes for staff, and comments. setTicket can be called again with a newer ticket
 * value. It reuses blocks whose content is unchanged and makes the others anew. It retires old
 * widgets through retire and hands keyboard focus from a replaced block to its counterpart through
 * HeldFocus. CcAddDropdown and AgentNotesSection watch providers in the service container and
 * rebuild only their own content when a value arrives. revealComment scrolls a comment into view
 * and repeats this while the scroll range changes, for up to three seconds or until the user
 * scrolls.
 */
#include "screens/tickets/ticketdetail/conversation.h"

#include "core/controls/apptextfield.h"
#include "core/controls/focusring.h"
#include "core/controls/progressring.h"
#include "core/providers/ticket_providers.h"
#include "core/providers/user_providers.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "screens/tickets/ticketdetail/attachments.h"
#include "screens/tickets/ticketdetail/detailwidgets.h"
#include "widgets/combopopup.h"
#include "widgets/elidingcombobox.h"
#include "widgets/longtextview.h"
#include "widgets/taborder.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace ticketdetail {

namespace {

// Used both as the comment field's line limit and for fitToLines, so the field grows to at most
// four lines.
constexpr int commentLines = 4;
// The widest a carbon-copy chip's name is shown.
constexpr int ccLabelMaxWidth = 220;

// Plain text, wrapped and selectable, with the given line height (per cent); a text of any
// length costs only the lines in view.
LongTextView *bodyText(const QString &text, int pixelSize, int lineHeight, QWidget *parent)
{
    // lineHeight is in per cent: 160 becomes a factor of 1.6.
    auto *l = new LongTextView(text, parent);
    QFont f;
    f.setPixelSize(pixelSize);
    l->setFont(f);
    l->setLineHeight(lineHeight / 100.0);
    l->setColor(AppColors::white(0.87));
    return l;
}

// Returns the box and writes its column layout through the out parameter. The style sheet selects
// by the object name "box", so child widgets do not inherit the fill and border. A plain QWidget
// paints a style-sheet background only with WA_StyledBackground.
QWidget *box(QWidget *parent, const QMargins &padding, QVBoxLayout **layout)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("box"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("QWidget#box { background: %1; border: 1px solid %2; }")
                         .arg(AppColors::css(AppColors::surface), AppColors::css(AppColors::border)));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(padding);
    *layout = col;
    return w;
}

// The round avatar with the author's initial.
class Avatar : public QWidget {
public:
    Avatar(const QString &name, QWidget *parent) : QWidget(parent)
    {
        // The first character, whole even when it lies outside the basic plane.
        const qsizetype n = name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate() ? 2 : 1;
        // An empty name shows "?".
        m_letter = name.isEmpty() ? QStringLiteral("?") : name.left(n).toUpper();
        setObjectName(QStringLiteral("avatar"));
        setAccessibleName(m_letter);
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(AppColors::primary, 0.2));
        p.drawEllipse(rect());
        QFont f = font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(AppColors::primary);
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
};

QWidget *descriptionBlock(const QString &text, bool compact, QWidget *parent)
{
    QVBoxLayout *col = nullptr;
    const int pad = compact ? 12 : 16;
    QWidget *w = box(parent, QMargins(pad, pad, pad, pad), &col);
    w->setObjectName(QStringLiteral("box"));
    // Compact mode uses 12 px padding and 13 px text; otherwise 16 px and 14 px, with a 1.6 line
    // height.
    LongTextView *l = bodyText(text, compact ? 13 : 14, 160, w);
    l->setObjectName(QStringLiteral("description"));
    col->addWidget(l);
    return w;
}

} // namespace

// ---- carbon copies ----

CcChip::CcChip(const QString &label, std::function<void()> onRemove, QWidget *parent) : QWidget(parent), m_label(label)
{
    setObjectName(QStringLiteral("ccChip"));
    auto *row = new QHBoxLayout(this);
    // The right margin shrinks to 4 px when a remove mark follows the text, and stays at 10 px
    // otherwise.
    row->setContentsMargins(10, 4, onRemove ? 4 : 10, 4);
    row->setSpacing(4);
    // A name of any length keeps the chip within the column: cut with "…", whole in a tooltip.
    auto *text = new ElidedLabel(label, this);
    text->setObjectName(QStringLiteral("ccLabel"));
    QFont f;
    f.setPixelSize(12);
    text->setFont(f);
    text->setMaximumWidth(ccLabelMaxWidth);
    // The width is fixed at the smaller of 220 and the label's size hint: short names keep the
    // chip tight, long ones are cut.
    text->setFixedWidth(std::min(ccLabelMaxWidth, text->sizeHint().width()));
    row->addWidget(text);
    if (onRemove) {
        auto *remove = new IconBtn(QStringLiteral("close"), QString(), std::move(onRemove), this);
        remove->setObjectName(QStringLiteral("ccRemove"));
        // The accessible name includes the user's label, so each remove mark can be told apart.
        remove->setAccessibleName(QStringLiteral("Remove %1 from CC").arg(label));
        remove->setFixedSize(20, 20);
        row->addWidget(remove);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CcChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::surfaceHover);
    p.setPen(QPen(AppColors::border, 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

CcAddDropdown::CcAddDropdown(const Ticket &t, std::function<QCoro::Task<>(qint64)> onAdd, QWidget *parent)
    : QWidget(parent), m_ticket(t), m_onAdd(std::move(onAdd))
{
    setObjectName(QStringLiteral("ccAdd"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    Services::instance().container().watch(usersProvider(QString()), this,
                                           [this](const state::AsyncValue<UserList> &v) { render(v); });
}

void CcAddDropdown::render(const state::AsyncValue<UserList> &users)
{
    // A refresh that still has content keeps the current chooser instead of rebuilding it under
    // the user.
    if (users.isRefreshing() && m_content)
        return;
    // The old frame goes, and m_combo is cleared because the combo lived inside that frame.
    focuskeep::retire(m_content);
    m_combo = nullptr;
    // While loading or after an error there is no list, so the candidates are empty and the
    // chooser hides.
    const UserList *list = users.hasData() ? users.valueOrNull() : nullptr;
    const UserList candidates = list ? ccCandidates(m_ticket, *list) : UserList();
    // The whole control hides when there is nobody left to add.
    if (candidates.isEmpty()) {
        hide();
        return;
    }
    const QString hint = QStringLiteral("Add user to CC…");
    auto *combo = new ElidingComboBox;
    combo->setObjectName(QStringLiteral("ccCombo"));
    combo->setAccessibleName(hint);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(4);
    combo->setCursor(Qt::PointingHandCursor);
    // Item 0 is the dimmed hint with invalid data; only the users' items carry an id.
    combo->addItem(hint, QVariant());
    combo->setItemData(0, dimmed(), Qt::ForegroundRole);
    for (const User &u : candidates)
        combo->addItem(u.displayName(), QVariant::fromValue(u.id));
    combo->setCurrentIndex(0);
    QFont f = combo->font();
    f.setPixelSize(13);
    combo->setFont(f);
    combo->dress(dimmed(), AppColors::inputFill);
    combo->setArrowColor(dimmed());
    InputDecoration d = inputdecoration::appInputDecoration();
    d.padding = QMargins(12, 8, 8, 8);
    auto *frame = new InputFrame(combo, d, this);
    combopopup::dressComboPopup(combo, frame, false);
    // After each choice the combo goes back to the hint. Only items with a valid id call onAdd,
    // whose task is detached rather than awaited.
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        const QVariant value = combo->itemData(index);
        combo->setCurrentIndex(0);
        if (value.isValid() && m_onAdd)
            detach(m_onAdd(value.toLongLong()));
    });
    m_combo = combo;
    m_content = frame;
    m_layout->addWidget(frame);
    show();
    // Made once the users are there, the chooser takes its place in the Tab order.
    taborder::refresh(this);
}

CcSection::CcSection(const Ticket &t, const Actions &a, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ccSection"));
    // The section shows when the ticket has carbon copies or the session may manage them;
    // otherwise it stays hidden and builds nothing.
    const bool manage = mayManageCc(t, a.session());
    m_shows = !t.ccUsers.isEmpty() || manage;
    if (!m_shows) {
        setVisible(false);
        return;
    }
    QWidget *w = this;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    auto *icon = new QLabel(w);
    icon->setPixmap(Icons::pixmap(QStringLiteral("group_add"), dimmed(), 16, w->devicePixelRatioF()));
    heading->addWidget(icon);
    heading->addWidget(new SectionLabel(QStringLiteral("CC"), w));
    heading->addStretch(1);
    col->addLayout(heading);
    if (t.ccUsers.isEmpty()) {
        QLabel *none = smallDimmed(QStringLiteral("No CC users"), w);
        none->setObjectName(QStringLiteral("noCcUsers"));
        col->addWidget(none);
    } else {
        auto *chips = new QWidget(w);
        auto *flow = new FlowLayout(chips, 6, 6);
        for (const TicketCcUser &cc : t.ccUsers) {
            // An empty function gives a chip with no remove mark, which is what viewers who may
            // not manage get.
            std::function<void()> remove;
            if (manage) {
                // The callback and the id are copied so the lambda does not refer to the Actions
                // object or the loop variable.
                auto onRemove = a.onRemoveCc;
                const qint64 uid = cc.userId;
                remove = [onRemove, uid] { detach(onRemove(uid)); };
            }
            flow->addWidget(new CcChip(cc.displayName(), remove, chips));
        }
        col->addWidget(chips);
    }
    if (manage)
        col->addWidget(new CcAddDropdown(t, a.onAddCc, w));
}

// ---- agent notes ----

AgentNotesSection::AgentNotesSection(qint64 ticketId, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("agentNotes"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    Services::instance().container().watch(agentNotesProvider(ticketId), this,
                                           [this](const state::AsyncValue<AgentNoteList> &v) { render(v); });
}

void AgentNotesSection::render(const state::AsyncValue<AgentNoteList> &notes)
{
    // As in CcAddDropdown, a refresh keeps the notes already shown.
    if (notes.isRefreshing() && m_content)
        return;
    focuskeep::retire(m_content);
    // After an error the section stays empty: the old content was retired just above.
    if (notes.hasError())
        return;
    if (!notes.hasData()) {
        // With no data yet, a thin progress bar stands in for the notes.
        m_content = new LinearProgress(2, this);
    } else if (notes.value().isEmpty()) {
        QLabel *l = smallDimmed(QStringLiteral("No agent notes for this ticket"), this);
        l->setObjectName(QStringLiteral("noAgentNotes"));
        m_content = l;
    } else {
        QVBoxLayout *col = nullptr;
        m_content = box(this, QMargins(12, 12, 12, 12), &col);
        col->setSpacing(12);
        for (const AgentNote &n : notes.value()) {
            auto *row = new QHBoxLayout;
            row->setSpacing(10);
            auto *dot = new QWidget(m_content);
            dot->setObjectName(QStringLiteral("noteDot"));
            dot->setFixedSize(8, 8);
            dot->setProperty("kindColor", kindColor(n.kind));
            // An 8 × 8 square with a 4 px radius draws as a circle in the note kind's colour.
            dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(AppColors::css(kindColor(n.kind))));
            dot->setAttribute(Qt::WA_StyledBackground);
            row->addWidget(dot, 0, Qt::AlignTop);
            row->addSpacing(0);
            auto *text = new QVBoxLayout;
            text->setSpacing(2);
            text->addWidget(smallDimmed(formatDateTime(n.createdAt), m_content));
            LongTextView *body = bodyText(n.body, 13, 140, m_content);
            body->setObjectName(QStringLiteral("noteBody"));
            text->addWidget(body);
            row->addLayout(text, 1);
            col->addLayout(row);
        }
    }
    m_layout->addWidget(m_content);
}

// ---- comments ----

CommentTile::CommentTile(const Comment &c, bool mayEdit, std::function<void()> onEdit, std::function<void()> onDelete,
                         QWidget *parent)
    : QWidget(parent), m_id(c.id)
{
    setObjectName(QStringLiteral("commentTile"));
    // The linked user's display name wins; the comment's author text is used only without one.
    const QString author = c.user ? c.user->displayName() : c.author;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new Avatar(author, this));
    auto *name = new ElidedLabel(author, this);
    name->setObjectName(QStringLiteral("commentAuthor"));
    QFont nf;
    nf.setPixelSize(13);
    nf.setWeight(QFont::DemiBold);
    name->setFont(nf);
    header->addWidget(name, 0);
    QLabel *time = smallDimmed(formatShortDateTime(c.createdAt), this);
    time->setObjectName(QStringLiteral("commentTime"));
    header->addWidget(time);
    header->addStretch(1);
    if (mayEdit) {
        // The menu button exists only when the comment may be edited. Its items return the value
        // "edit" or "delete", and an empty callback ignores its item.
        m_menuButton = new IconBtn(QStringLiteral("more_vert"), QStringLiteral("Comment actions"), {}, this);
        m_menuButton->setObjectName(QStringLiteral("commentMenuButton"));
        m_menuButton->setIconRotation(90);
        m_menuButton->setFixedSize(28, 28);
        QMenu *menu = makeMenu(m_menuButton, QStringLiteral("commentMenu"),
                               {{QStringLiteral("edit"), QStringLiteral("Edit"), {}},
                                {QStringLiteral("delete"), QStringLiteral("Delete"), redAccent()}},
                               [onEdit, onDelete](const QString &value) {
                                   if (value == QLatin1String("edit") && onEdit)
                                       onEdit();
                                   else if (value == QLatin1String("delete") && onDelete)
                                       onDelete();
                               });
        m_menuButton->setMenu(menu);
        header->addWidget(m_menuButton);
    }
    col->addLayout(header);
    LongTextView *body = bodyText(c.body, 14, 150, this);
    body->setObjectName(QStringLiteral("commentBody"));
    auto *bodyRow = new QHBoxLayout;
    // The 34 px indent is the 26 px avatar plus the 8 px header spacing, so the body lines up
    // under the author's name.
    bodyRow->setContentsMargins(34, 0, 0, 0);
    bodyRow->addWidget(body);
    col->addLayout(bodyRow);
    if (!c.media.isEmpty()) {
        auto *media = new Attachments(c.media, this);
        // Attachments take the same 34 px indent as the body.
        media->setContentsMargins(34, 0, 0, 0);
        col->addWidget(media);
    }
}

// ---- the comment field ----

CommentInput::CommentInput(std::function<void()> onSend, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("commentInput"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 12);
    row->setSpacing(8);
    AppTextFieldOptions options;
    options.hint = QStringLiteral("Write a comment…");
    options.maxLines = commentLines;
    options.keyboardType = InputKind::Multiline;
    m_field = new AppTextField(options, this);
    m_field->setObjectName(QStringLiteral("commentField"));
    row->addWidget(m_field, 1, Qt::AlignBottom);
    // A submit from the field sends just like the button.
    connect(m_field, &AppTextField::submitted, this, [onSend] { onSend(); });
    fitToLines(m_field, commentLines);

    m_send = new QPushButton(this);
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setFixedSize(44, 44);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setToolTip(QStringLiteral("Send"));
    m_send->setAccessibleName(QStringLiteral("Send"));
    // A press leaves the focus in the comment field (Tab still reaches the button), and a send
    // from the button brings it back there: the next comment is typed at once.
    m_send->setFocusPolicy(Qt::TabFocus);
    m_send->setIcon(Icons::icon(QStringLiteral("send"), AppColors::background, 20));
    m_send->setIconSize(QSize(20, 20));
    m_send->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 0px; padding: 0px; }"
                                         "QPushButton:disabled { background: %2; }")
                              .arg(AppColors::css(AppColors::primary),
                                   AppColors::css(AppColors::withOpacity(AppColors::primary, 0.6))));
    connect(m_send, &QPushButton::clicked, this, [this, onSend] {
        // When the button was reached by Tab, the focus goes back to the field before sending.
        if (m_send->hasFocus())
            m_field->setFocus(Qt::OtherFocusReason);
        onSend();
    });
    // The 18 px ring is centred on the 44 px button: (44 − 18) / 2 = 13.
    m_ring = new ProgressRing(18, 2.0, AppColors::background, m_send);
    m_ring->setGeometry(13, 13, 18, 18);
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring->hide();
    row->addWidget(m_send, 0, Qt::AlignBottom);
}

void CommentInput::setCompact(bool compact)
{
    // Replaces the margins set in the constructor: 12 px sides when compact, 20 px otherwise.
    layout()->setContentsMargins(compact ? QMargins(12, 8, 12, 10) : QMargins(20, 10, 20, 12));
}

void CommentInput::setSending(bool sending)
{
    m_sending = sending;
    focuskeep::setEnabled(m_send, !sending);
    // The icon is removed while sending, so the ring is shown alone on the button.
    m_send->setIcon(sending ? QIcon() : Icons::icon(QStringLiteral("send"), AppColors::background, 20));
    m_ring->setVisible(sending);
}

// ---- the column ----

namespace {

// Compares item by item in order: the same files in a different order count as different and
// rebuild the attachments.
bool sameMedia(const QList<Media> &a, const QList<Media> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].url != b[i].url || a[i].name != b[i].name || a[i].type != b[i].type)
            return false;
    return true;
}

// Compares the name as shown, so a rename of the linked user also rebuilds the tile.
bool sameComment(const Comment &a, const Comment &b)
{
    const QString nameA = a.user ? a.user->displayName() : a.author;
    const QString nameB = b.user ? b.user->displayName() : b.author;
    return a.id == b.id && a.userId == b.userId && a.createdAt == b.createdAt && nameA == nameB &&
           a.body == b.body && sameMedia(a.media, b.media);
}

// What the carbon-copy block shows: the copied users, who may manage them, and who the chooser
// leaves out.
QString ccKey(const Ticket &t, const Actions &a)
{
    // Example: a managing session, opener 3, no assignee and one carbon copy of id 5 shown as "N"
    // give "m|3|-1|5:N" followed by the 0x1f separator. Any difference in this text rebuilds the
    // CC block.
    QString key = mayManageCc(t, a.session()) ? QStringLiteral("m") : QStringLiteral("v");
    key += QStringLiteral("|%1|%2|").arg(t.openedById.value_or(-1)).arg(t.assigneeId.value_or(-1));
    for (const TicketCcUser &cc : t.ccUsers)
        key += QString::number(cc.userId) + QLatin1Char(':') + cc.displayName() + QLatin1Char('\x1f');
    return key;
}

bool focusIsIn(const QWidget *w)
{
    const QWidget *f = QApplication::focusWidget();
    // True when the focus is on w itself or on any of its descendants.
    return w && f && (f == w || w->isAncestorOf(f));
}

// The focus on a control of a block that is being replaced, to be given to its counterpart in
// the new block: the control's name, its place among the controls of that name in the block,
// and whether the keyboard had it outlined.
struct HeldFocus {
    QString name;
    int place = -1;
    bool ring = false;

    static HeldFocus in(const QWidget *block)
    {
        HeldFocus held;
        QWidget *focused = focusIsIn(block) ? QApplication::focusWidget() : nullptr;
        if (!focused || focused->objectName().isEmpty())
            return held;
        held.name = focused->objectName();
        // The place among children of the same name: focus on the third "ccRemove" in the block
        // gives 2.
        held.place = int(block->findChildren<QWidget *>(held.name).indexOf(focused));
        // Records whether the focus ring was on the control, so the new control is outlined the
        // same way.
        held.ring = FocusRing::target() == focused;
        return held;
    }
    bool isHeld() const { return !name.isEmpty(); }

    // Gives the focus to the control of that name at the same place in `block` (the last one when
    // fewer are left), or to `otherwise` when `block` has none, on the next turn (the block is
    // laid out then).
    void giveTo(QWidget *block, QWidget *otherwise = nullptr) const
    {
        if (!isHeld())
            return;
        QWidget *again = nullptr;
        if (block) {
            QList<QWidget *> candidates;
            for (QWidget *w : block->findChildren<QWidget *>(name))
                if (w->isVisibleTo(block))
                    candidates.append(w);
            if (!candidates.isEmpty())
                again = candidates.at(std::clamp(place, 0, int(candidates.size()) - 1));
        }
        if (!again)
            again = otherwise;
        if (!again)
            return;
        const bool outlined = ring;
        QPointer<QWidget> target(again);
        // Deferred to the next turn of the event loop. By then the target may be gone, hidden or
        // disabled, and then nothing gets the focus.
        QTimer::singleShot(0, again, [target, outlined] {
            if (!target || !target->isVisible() || !target->isEnabled())
                return;
            if (outlined)
                FocusRing::focusByKeyboard(target);
            else
                target->setFocus(Qt::OtherFocusReason);
        });
    }
};

CommentTile *makeTile(const Comment &c, bool mayEdit, const Actions &a, QWidget *parent)
{
    // The callbacks, the id and the body are copied, so the tile's lambdas do not depend on the
    // Actions object or the comment.
    auto onEditComment = a.onEditComment;
    auto onDeleteComment = a.onDeleteComment;
    const qint64 id = c.id;
    const QString body = c.body;
    return new CommentTile(
        c, mayEdit, [onEditComment, id, body] { detach(onEditComment(id, body)); },
        [onDeleteComment, id] { detach(onDeleteComment(id)); }, parent);
}

} // namespace

ConversationView::ConversationView(const Ticket &t, const Actions &a, bool compact, QWidget *parent)
    : QScrollArea(parent), m_compact(compact)
{
    setObjectName(QStringLiteral("conversation"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // With no horizontal scrolling, the content always takes the viewport's width and the texts
    // wrap to it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("conversationContent"));
    m_col = new QVBoxLayout(m_content);
    const int pad = compact ? 12 : 20;
    m_col->setContentsMargins(pad, compact ? 12 : 16, pad, compact ? 12 : 16);
    m_col->setSpacing(compact ? 10 : 12);
    // The holder starts hidden; setLead puts a lead above its rule line and shows it.
    m_leadHolder = new QWidget(m_content);
    m_leadHolder->setObjectName(QStringLiteral("conversationLead"));
    auto *leadCol = new QVBoxLayout(m_leadHolder);
    leadCol->setContentsMargins(0, 0, 0, 4);
    leadCol->setSpacing(8);
    auto *leadLine = new QFrame(m_leadHolder);
    leadLine->setFrameShape(QFrame::HLine);
    leadLine->setFixedHeight(1);
    leadCol->addWidget(leadLine);
    m_leadHolder->hide();
    m_commentsLabel = new SectionLabel(QString(), m_content);
    m_commentsLabel->setObjectName(QStringLiteral("commentsLabel"));
    // Only staff get the notes label and section; m_notes stays null for others and setTicket then
    // skips both.
    if (a.isAdmin) {
        m_notesLabel = new SectionLabel(QStringLiteral("Agent notes"), m_content);
        m_notes = new AgentNotesSection(t.id, m_content);
    }
    setWidget(m_content);

    // A reveal holds while the column settles (pictures and long texts finding their height),
    // and gives way as soon as the user scrolls.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        // While a reveal is pending, each change of the scroll range scrolls to the comment again.
        if (m_revealId >= 0)
            applyReveal();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Any scroll not made by applyReveal ends the reveal.
        if (!m_revealing)
            m_revealId = -1;
    });
    setTicket(t, a);
}

void ConversationView::retire(QWidget *w)
{
    // Both calls hide the widget at once and leave its deletion to the event loop; a null pointer
    // is skipped, so callers may retire blocks they do not have.
    if (!w)
        return;
    focuskeep::park(w);
    w->hide();
    w->deleteLater();
}

void ConversationView::setTicket(const Ticket &t, const Actions &a)
{
    // The blocks in order; only what changed is made anew.
    QList<QWidget *> order;
    // The lead holder is always first in the order, even while hidden.
    order.append(m_leadHolder);

    // An empty description is treated as no description and removes the box.
    const bool hasDescription = t.description && !t.description->isEmpty();
    if (hasDescription) {
        if (!m_descriptionBox) {
            m_descriptionBox = descriptionBlock(*t.description, m_compact, m_content);
            m_description = m_descriptionBox->findChild<LongTextView *>(QStringLiteral("description"));
        } else {
            // An existing box is kept and only its text changes.
            m_description->setText(*t.description);
        }
        order.append(m_descriptionBox);
    } else if (m_descriptionBox) {
        retire(m_descriptionBox);
        m_descriptionBox = nullptr;
        m_description = nullptr;
    }

    if (!t.media.isEmpty()) {
        if (!m_attachmentsLabel)
            m_attachmentsLabel = new SectionLabel(QStringLiteral("Attachments"), m_content);
        // The attachments are rebuilt only when the stored copy of the media differs from the new
        // one.
        if (!m_attachments || !sameMedia(m_media, t.media)) {
            retire(m_attachments);
            m_attachments = new Attachments(t.media, m_content);
            m_media = t.media;
        }
        order.append(m_attachmentsLabel);
        order.append(m_attachments);
    } else {
        // Both may already be null here; retire skips null pointers.
        retire(m_attachmentsLabel);
        retire(m_attachments);
        m_attachmentsLabel = nullptr;
        m_attachments = nullptr;
        m_media.clear();
    }

    const QString key = ccKey(t, a);
    // The CC block is rebuilt as a whole when anything in its key changes.
    if (!m_cc || key != m_ccKey) {
        // The control that had the focus gets it back in the new block: the chooser, or the
        // remove mark of the chip at the same place (the next one after a removal), else the
        // chooser.
        const HeldFocus held = m_cc ? HeldFocus::in(m_cc) : HeldFocus();
        retire(m_cc);
        m_cc = new CcSection(t, a, m_content);
        m_ccKey = key;
        auto *chooser = m_cc->findChild<QWidget *>(QStringLiteral("ccCombo"));
        // The chooser is the fallback only when it shows in the new block; otherwise the focus is
        // given to nothing.
        held.giveTo(m_cc, chooser && chooser->isVisibleTo(m_cc) ? chooser : nullptr);
    }
    order.append(m_cc);

    if (m_notes) {
        order.append(m_notesLabel);
        order.append(m_notes);
    }

    // The count is refreshed on every call, with the label itself kept.
    m_commentsLabel->setText(QStringLiteral("Comments (%1)").arg(t.comments.size()));
    order.append(m_commentsLabel);
    if (t.comments.isEmpty()) {
        if (!m_noComments) {
            m_noComments = smallDimmed(QStringLiteral("No comments yet"), m_content);
            m_noComments->setObjectName(QStringLiteral("noComments"));
            m_noComments->setAlignment(Qt::AlignCenter);
            QFont f = m_noComments->font();
            f.setPixelSize(13);
            m_noComments->setFont(f);
            m_noComments->setContentsMargins(0, 16, 0, 16);
        }
        order.append(m_noComments);
    } else if (m_noComments) {
        retire(m_noComments);
        m_noComments = nullptr;
    }

    // A comment whose tile is made anew gives the focus it held to its new tile; a deleted one to
    // the comment that takes its place (the one before it when it was the last).
    HeldFocus tileFocus;
    qint64 focusedComment = -1;
    int focusedPlace = -1;
    // Finds the tile that holds the focus and records its comment and place.
    for (int i = 0; i < m_tiles.size(); ++i)
        if (m_tiles[i].tile && focusIsIn(m_tiles[i].tile)) {
            tileFocus = HeldFocus::in(m_tiles[i].tile);
            focusedComment = m_tiles[i].comment.id;
            focusedPlace = i;
        }

    QList<TileEntry> tiles;
    tiles.reserve(t.comments.size());
    for (const Comment &c : t.comments) {
        const bool mayEdit = mayEditComment(c, a.session());
        TileEntry entry;
        for (qsizetype i = 0; i < m_tiles.size(); ++i) {
            TileEntry &old = m_tiles[i];
            // An old tile is reused when its comment has the same id, the same edit right and the
            // same content; clearing old.tile keeps it from being retired below.
            if (old.tile && old.comment.id == c.id && old.mayEdit == mayEdit && sameComment(old.comment, c)) {
                entry = old;
                old.tile = nullptr; // kept
                break;
            }
        }
        if (!entry.tile) {
            entry.comment = c;
            entry.mayEdit = mayEdit;
            entry.tile = makeTile(c, mayEdit, a, m_content);
        }
        tiles.append(entry);
        order.append(entry.tile);
    }
    // (A kept tile's pointer was cleared above: only the replaced and the deleted ones are left.)
    const auto heldByOld = [focusedComment](const TileEntry &e) { return e.tile && e.comment.id == focusedComment; };
    // True only when the tile holding the focus is among those about to be retired.
    const bool focusLeaves = tileFocus.isHeld() && std::any_of(m_tiles.cbegin(), m_tiles.cend(), heldByOld);
    for (const TileEntry &old : std::as_const(m_tiles))
        retire(old.tile);
    m_tiles = tiles;
    if (focusLeaves && !m_tiles.isEmpty()) {
        // A comment that still exists gives the focus to the same control in its new tile. A
        // deleted one gives it to the menu button of the tile now at its place: focus at place 2
        // of three, with one deleted, goes to place 1.
        CommentTile *heir = tile(focusedComment);
        if (!heir) {
            tileFocus.name = QStringLiteral("commentMenuButton");
            tileFocus.place = 0;
            heir = m_tiles.at(std::min(focusedPlace, int(m_tiles.size()) - 1)).tile;
        }
        // A tile without a menu button (no edit right) offers no fallback, so giveTo does nothing
        // when nothing matching is found there.
        tileFocus.giveTo(heir, heir->menuButton());
    }

    // The layout takes the blocks in their new order; the widgets keep their places until the
    // layout next runs, so nothing moves in between.
    while (QLayoutItem *item = m_col->takeAt(0))
        delete item;
    for (QWidget *w : std::as_const(order)) {
        m_col->addWidget(w);
        // (The lead's holder shows with a lead; a carbon-copy block with nothing to show stays hidden.)
        if ((w != m_leadHolder || m_lead) && (w != m_cc || m_cc->showsAnything()))
            w->show();
    }
    // The trailing stretch keeps the blocks at the top when the column is shorter than the view.
    m_col->addStretch(1);
    // Blocks made anew (a changed comment, the carbon copies) take their places in the Tab order.
    taborder::refresh(this);
}

void ConversationView::setLead(QWidget *lead)
{
    // Setting the same lead again changes nothing.
    if (lead == m_lead)
        return;
    if (m_lead) {
        m_leadHolder->layout()->removeWidget(m_lead);
        // The old lead is removed from the holder and unparented, not deleted.
        m_lead->setParent(nullptr);
    }
    m_lead = lead;
    if (lead) {
        // Inserting at index 0 puts the lead above the rule line.
        static_cast<QVBoxLayout *>(m_leadHolder->layout())->insertWidget(0, lead);
        lead->show();
    }
    m_leadHolder->setVisible(lead != nullptr);
    taborder::refresh(this);
}

CommentTile *ConversationView::tile(qint64 commentId) const
{
    // Returns null for an id that has no tile.
    for (const TileEntry &e : m_tiles)
        if (e.comment.id == commentId)
            return e.tile;
    return nullptr;
}

QList<qint64> ConversationView::commentIds() const
{
    QList<qint64> ids;
    for (const TileEntry &e : m_tiles)
        ids.append(e.comment.id);
    return ids;
}

void ConversationView::revealComment(qint64 commentId)
{
    // A new reveal replaces any pending one and restarts the three-second window.
    m_revealId = commentId;
    m_revealClock.start();
    // The first attempt waits for the next turn, so layouts from a setTicket just before can take
    // effect.
    QTimer::singleShot(0, this, [this] {
        if (m_revealId >= 0)
            applyReveal();
    });
}

void ConversationView::applyReveal()
{
    CommentTile *t = tile(m_revealId);
    // Long enough for the column to settle; later changes of its height are the user's business.
    if (!t || m_revealClock.elapsed() > 3000) {
        m_revealId = -1;
        return;
    }
    // Pending layout requests are handled first, so the tile's position and height are current.
    QCoreApplication::sendPostedEvents(m_content, QEvent::LayoutRequest);
    const int top = t->mapTo(m_content, QPoint(0, 0)).y();
    const int bottom = top + t->height();
    const int view = viewport()->height();
    const int margin = 8;
    // Example: a tile from 500 to 600 in a 300 px view gives 600 + 8 − 300 = 308, its bottom 8 px
    // above the view's bottom edge. A tile 400 px high exceeds 300 − 16 and gets top − 8 = 492.
    int target = bottom + margin - view;
    if (bottom - top + 2 * margin > view)
        target = top - margin; // taller than the view: its start
    QScrollBar *bar = verticalScrollBar();
    // The flag keeps this scroll from firing valueChanged's cancel.
    m_revealing = true;
    bar->setValue(std::clamp(target, bar->minimum(), bar->maximum()));
    m_revealing = false;
}

} // namespace ticketdetail
