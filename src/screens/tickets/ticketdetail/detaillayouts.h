#pragma once
// The frame of the ticket detail: the header bar, and the wide and narrow layouts around the
// info panel, the conversation and the comment field. Each takes a reloaded ticket in place.
#include "screens/tickets/ticketdetail/detailcommon.h"

#include <QWidget>
#include <functional>

class QFrame;
class QHBoxLayout;

namespace ticketdetail {

class CommentInput;
class ConversationView;
class ElidedLabel;
class IconBtn;
class InfoPanel;
class MobileInfoRow;

// The header bar: back, the title, refresh, and the menu with rename and delete when offered.
class DetailHeader : public QWidget {
    Q_OBJECT
public:
    DetailHeader(std::function<void()> onBack, std::function<void()> onRefresh, std::function<void()> onRename,
                 std::function<void()> onDelete, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const;
    // Which entries the menu offers; with neither there is no menu button.
    void setOffers(bool rename, bool remove);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QHBoxLayout *m_row;
    ElidedLabel *m_title;
    IconBtn *m_more = nullptr;
    std::function<void()> m_onRename;
    std::function<void()> m_onDelete;
    bool m_rename = false;
    bool m_delete = false;
};

// What both layouts offer the screen.
class TicketLayout : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void setTicket(const Ticket &t, const Actions &a) = 0;
    virtual ConversationView *conversation() const = 0;
};

// The wide layout: the info panel, a vertical divider, and the conversation above the comment
// field. A page too narrow for both columns stacks them: the info panel then stands above the
// conversation's blocks and scrolls with them, and the comment field keeps the page's width.
class DesktopLayout : public TicketLayout {
    Q_OBJECT
public:
    static constexpr int infoPanelWidth = 260;
    // The least width the conversation keeps beside the info panel.
    static constexpr int conversationMinWidth = 320;
    static constexpr int stackBelow = infoPanelWidth + 1 + conversationMinWidth;

    DesktopLayout(const Ticket &t, const Actions &a, CommentInput *input, QWidget *parent = nullptr);
    void setTicket(const Ticket &t, const Actions &a) override;
    ConversationView *conversation() const override { return m_conversation; }
    InfoPanel *infoPanel() const { return m_info; }
    bool isStacked() const { return m_stacked; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void arrange(bool stacked);

    QHBoxLayout *m_row;
    InfoPanel *m_info;
    QFrame *m_divider;
    ConversationView *m_conversation;
    bool m_stacked = false;
};

// The narrow layout: the info strip, a dividing line, the compact conversation and the comment
// field.
class MobileLayout : public TicketLayout {
    Q_OBJECT
public:
    MobileLayout(const Ticket &t, const Actions &a, CommentInput *input, QWidget *parent = nullptr);
    void setTicket(const Ticket &t, const Actions &a) override;
    ConversationView *conversation() const override { return m_conversation; }

private:
    MobileInfoRow *m_info;
    ConversationView *m_conversation;
};

} // namespace ticketdetail
