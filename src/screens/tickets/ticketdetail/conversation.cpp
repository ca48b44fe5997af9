#include "screens/tickets/ticketdetail/conversation.h"

#include "core/controls/focusring.h"
#include "core/controls/apptextfield.h"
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

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ticketdetail {

namespace {

constexpr int commentLines = 4;

// Plain text as rich text with the given line height (per cent), so that it wraps and keeps its
// line breaks.
QString spaced(const QString &text, int lineHeight)
{
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<div style=\"line-height:%1%;\">%2</div>").arg(lineHeight).arg(html);
}

QLabel *bodyText(const QString &text, int pixelSize, int lineHeight, QWidget *parent)
{
    auto *l = new QLabel(spaced(text, lineHeight), parent);
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f;
    f.setPixelSize(pixelSize);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.87))));
    return l;
}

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
    QLabel *l = bodyText(text, compact ? 13 : 14, 160, w);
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
    row->setContentsMargins(10, 4, onRemove ? 4 : 10, 4);
    row->setSpacing(4);
    auto *text = new QLabel(label, this);
    text->setTextFormat(Qt::PlainText);
    QFont f;
    f.setPixelSize(12);
    text->setFont(f);
    text->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    row->addWidget(text);
    if (onRemove) {
        auto *remove = new IconBtn(QStringLiteral("close"), QString(), std::move(onRemove), this);
        remove->setObjectName(QStringLiteral("ccRemove"));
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
    if (users.isRefreshing() && m_content)
        return;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    m_combo = nullptr;
    const UserList *list = users.hasData() ? users.valueOrNull() : nullptr;
    const UserList candidates = list ? ccCandidates(m_ticket, *list) : UserList();
    if (candidates.isEmpty()) {
        hide();
        return;
    }
    const QString hint = QStringLiteral("Add user to CC…");
    auto *combo = new ElidingComboBox;
    combo->setObjectName(QStringLiteral("ccCombo"));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(4);
    combo->setCursor(Qt::PointingHandCursor);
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
    InputDecoration d = appInputDecoration();
    d.padding = QMargins(12, 8, 8, 8);
    auto *frame = new InputFrame(combo, d, this);
    dressComboPopup(combo, frame, false);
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
}

CcSection::CcSection(const Ticket &t, const Actions &a, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ccSection"));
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
            std::function<void()> remove;
            if (manage) {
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
    if (notes.isRefreshing() && m_content)
        return;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    if (notes.hasError())
        return;
    if (!notes.hasData()) {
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
            dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(AppColors::css(kindColor(n.kind))));
            dot->setAttribute(Qt::WA_StyledBackground);
            row->addWidget(dot, 0, Qt::AlignTop);
            row->addSpacing(0);
            auto *text = new QVBoxLayout;
            text->setSpacing(2);
            text->addWidget(smallDimmed(formatDateTime(n.createdAt), m_content));
            QLabel *body = bodyText(n.body, 13, 140, m_content);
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
        IconBtn *button = m_menuButton;
        m_menuButton->setOnTap([button, menu] { popUnder(menu, button); });
        header->addWidget(m_menuButton);
    }
    col->addLayout(header);
    QLabel *body = bodyText(c.body, 14, 150, this);
    body->setObjectName(QStringLiteral("commentBody"));
    body->setContentsMargins(34, 0, 0, 0);
    col->addWidget(body);
    if (!c.media.isEmpty()) {
        auto *media = new Attachments(c.media, this);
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
    connect(m_field, &AppTextField::submitted, this, [onSend] { onSend(); });
    fitToLines(m_field, commentLines);

    m_send = new QPushButton(this);
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setFixedSize(44, 44);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setToolTip(QStringLiteral("Send"));
    m_send->setIcon(Icons::icon(QStringLiteral("send"), AppColors::background, 20));
    m_send->setIconSize(QSize(20, 20));
    m_send->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 0px; padding: 0px; }"
                                         "QPushButton:disabled { background: %2; }")
                              .arg(AppColors::css(AppColors::primary),
                                   AppColors::css(AppColors::withOpacity(AppColors::primary, 0.6))));
    connect(m_send, &QPushButton::clicked, this, [onSend] { onSend(); });
    m_ring = new ProgressRing(18, 2.0, AppColors::background, m_send);
    m_ring->setGeometry(13, 13, 18, 18);
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring->hide();
    row->addWidget(m_send, 0, Qt::AlignBottom);
}

void CommentInput::setCompact(bool compact)
{
    layout()->setContentsMargins(compact ? QMargins(12, 8, 12, 10) : QMargins(20, 10, 20, 12));
}

void CommentInput::setSending(bool sending)
{
    m_sending = sending;
    focuskeep::setEnabled(m_send, !sending);
    m_send->setIcon(sending ? QIcon() : Icons::icon(QStringLiteral("send"), AppColors::background, 20));
    m_ring->setVisible(sending);
}

// ---- the column ----

QList<QWidget *> contentBlocks(const Ticket &t, const Actions &a, bool compact, QWidget *parent)
{
    QList<QWidget *> blocks;
    if (t.description && !t.description->isEmpty())
        blocks.append(descriptionBlock(*t.description, compact, parent));
    if (!t.media.isEmpty()) {
        blocks.append(new SectionLabel(QStringLiteral("Attachments"), parent));
        blocks.append(new Attachments(t.media, parent));
    }
    blocks.append(new CcSection(t, a, parent));
    if (a.isAdmin) {
        blocks.append(new SectionLabel(QStringLiteral("Agent notes"), parent));
        blocks.append(new AgentNotesSection(t.id, parent));
    }
    QLabel *count = new SectionLabel(QStringLiteral("Comments (%1)").arg(t.comments.size()), parent);
    count->setObjectName(QStringLiteral("commentsLabel"));
    blocks.append(count);
    if (t.comments.isEmpty()) {
        QLabel *none = smallDimmed(QStringLiteral("No comments yet"), parent);
        none->setObjectName(QStringLiteral("noComments"));
        none->setAlignment(Qt::AlignCenter);
        QFont f = none->font();
        f.setPixelSize(13);
        none->setFont(f);
        none->setContentsMargins(0, 16, 0, 16);
        blocks.append(none);
    }
    for (const Comment &c : t.comments) {
        const bool mayEdit = mayEditComment(c, a.session());
        auto onEditComment = a.onEditComment;
        auto onDeleteComment = a.onDeleteComment;
        const qint64 id = c.id;
        const QString body = c.body;
        blocks.append(new CommentTile(
            c, mayEdit, [onEditComment, id, body] { detach(onEditComment(id, body)); },
            [onDeleteComment, id] { detach(onDeleteComment(id)); }, parent));
    }
    return blocks;
}

} // namespace ticketdetail
