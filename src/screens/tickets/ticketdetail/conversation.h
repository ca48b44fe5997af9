#pragma once
// The conversation column of the ticket detail: description, attachments, carbon copies, agent
// notes (staff), comments, and the comment field below them.
#include "platform/state.h"
#include "screens/tickets/ticketdetail/detailcommon.h"

#include <QElapsedTimer>
#include <QList>
#include <QScrollArea>
#include <QWidget>
#include <functional>

class AppTextField;
class LongTextView;
class ProgressRing;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ticketdetail {

class Attachments;
class CcSection;
class CommentTile;
class IconBtn;

// The scrolling column of the conversation: description, attachments, carbon copies, agent
// notes (staff), the comment count and the comments; `compact` for the narrow layout.
//
// A reloaded ticket is taken in place: the blocks whose content is the same stay as they are
// (a comment's tile, the description, the attachments), the others are made anew where they
// stand, so the scroll position, the focus and any selection stay where they were.
class ConversationView : public QScrollArea {
    Q_OBJECT
public:
    ConversationView(const Ticket &t, const Actions &a, bool compact, QWidget *parent = nullptr);

    void setTicket(const Ticket &t, const Actions &a);
    // A view laid above the blocks, scrolling with them (the info panel when the columns are
    // stacked); null takes it out again and hands it back to the caller (unparented).
    void setLead(QWidget *lead);
    QWidget *lead() const { return m_lead; }
    // Brings the comment into view once it stands laid out: its end, or its start when it is
    // taller than the view. Kept up while the column settles, until the user scrolls.
    void revealComment(qint64 commentId);
    CommentTile *tile(qint64 commentId) const;
    QList<qint64> commentIds() const;

private:
    struct TileEntry {
        Comment comment;
        bool mayEdit = false;
        CommentTile *tile = nullptr;
    };

    void applyReveal();
    void retire(QWidget *w);

    bool m_compact;
    QWidget *m_content;
    QVBoxLayout *m_col;
    QWidget *m_leadHolder;
    QWidget *m_lead = nullptr;
    QWidget *m_descriptionBox = nullptr;
    LongTextView *m_description = nullptr;
    QLabel *m_attachmentsLabel = nullptr;
    Attachments *m_attachments = nullptr;
    QList<Media> m_media;
    CcSection *m_cc = nullptr;
    QString m_ccKey;
    QWidget *m_notesLabel = nullptr;
    QWidget *m_notes = nullptr;
    QLabel *m_commentsLabel;
    QLabel *m_noComments = nullptr;
    QList<TileEntry> m_tiles;

    qint64 m_revealId = -1;
    bool m_revealing = false;
    QElapsedTimer m_revealClock;
};

// One carbon-copy user; the close mark is there only when removal is allowed.
class CcChip : public QWidget {
    Q_OBJECT
public:
    CcChip(const QString &label, std::function<void()> onRemove, QWidget *parent = nullptr);
    QString label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_label;
};

// The chooser that adds a carbon-copy user; it takes no room while the user list loads, after it
// failed, or when no one is left to add.
class CcAddDropdown : public QWidget {
    Q_OBJECT
public:
    CcAddDropdown(const Ticket &t, std::function<QCoro::Task<>(qint64)> onAdd, QWidget *parent = nullptr);
    QComboBox *combo() const { return m_combo; }

private:
    void render(const state::AsyncValue<UserList> &users);

    Ticket m_ticket;
    std::function<QCoro::Task<>(qint64)> m_onAdd;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    QComboBox *m_combo = nullptr;
};

// The heading "CC", the chips and the chooser. It shows nothing (and stays hidden) for a ticket
// without carbon copies when the user may not manage them.
class CcSection : public QWidget {
    Q_OBJECT
public:
    CcSection(const Ticket &t, const Actions &a, QWidget *parent = nullptr);
    bool showsAnything() const { return m_shows; }

private:
    bool m_shows = false;
};

// The agent notes of a ticket (staff only).
class AgentNotesSection : public QWidget {
    Q_OBJECT
public:
    AgentNotesSection(qint64 ticketId, QWidget *parent = nullptr);

private:
    void render(const state::AsyncValue<AgentNoteList> &notes);
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};

class CommentTile : public QWidget {
    Q_OBJECT
public:
    CommentTile(const Comment &c, bool mayEdit, std::function<void()> onEdit, std::function<void()> onDelete,
                QWidget *parent = nullptr);
    qint64 commentId() const { return m_id; }
    // The comment's menu button (null when the user may not edit the comment).
    IconBtn *menuButton() const { return m_menuButton; }

private:
    qint64 m_id;
    IconBtn *m_menuButton = nullptr;
};

// The comment field with its send button. It lives as long as the screen, so its text survives
// every rebuild of the layouts around it.
class CommentInput : public QWidget {
    Q_OBJECT
public:
    explicit CommentInput(std::function<void()> onSend, QWidget *parent = nullptr);
    AppTextField *field() const { return m_field; }
    QPushButton *sendButton() const { return m_send; }
    void setSending(bool sending);
    bool isSending() const { return m_sending; }
    // Lines the field up with the column above it: the compact one of the narrow layout or the
    // regular one.
    void setCompact(bool compact);

private:
    AppTextField *m_field;
    QPushButton *m_send;
    ProgressRing *m_ring;
    bool m_sending = false;
};

} // namespace ticketdetail
