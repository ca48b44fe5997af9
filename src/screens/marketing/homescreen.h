#pragma once
// The public home page: one vertical scroll of the magazine header, the featured article and
// feed, the clients marquee, the services, the contact section with its form, and the footer.
#include "models/blogpost.h"
#include "platform/state.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;
class PullToRefresh;
class AppTextField;
class AppPrimaryButton;

namespace marketing {

// The first post large, then posts 2 to 7 small; skeleton on a first load, error with retry.
class FeaturedAndFeed : public QWidget {
    Q_OBJECT
public:
    explicit FeaturedAndFeed(QWidget *parent = nullptr);
    // "skeleton", "error", "empty" or "posts".
    QString stateName() const { return m_state; }
    int feedCount() const { return m_feedCount; }

private:
    void showPosts(const state::AsyncValue<BlogPostList> &value);
    void clear();

    QVBoxLayout *m_column;
    QString m_state;
    int m_feedCount = 0;
    state::Subscription m_posts;
};

// The meta row of a card: relative date, reading time and, full only, the first tag.
QWidget *makeMetaRow(const BlogPost &post, bool compact, QWidget *parent);
// The texts of a meta row's items, in order (tags excluded).
QStringList metaRowTexts(const BlogPost &post, bool compact, const QDateTime &now);

// The clients section: nothing unless the list arrived and is not empty.
class ClientsShowoff : public QWidget {
    Q_OBJECT
public:
    explicit ClientsShowoff(QWidget *parent = nullptr);
    class LogoMarquee *marquee() const { return m_marquee; }

private:
    void showClients(const state::AsyncValue<MarketingCustomerList> &value);

    QVBoxLayout *m_column;
    QWidget *m_card = nullptr;
    class LogoMarquee *m_marquee = nullptr;
    state::Subscription m_clients;
};

// The endless strip of client tiles: 2n tiles in one row, moved left by one clock. The tiles
// are kept as widgets (their logos load themselves) out of sight; the strip paints one cached,
// opaque picture of a pass of them and only moves its offset on each tick. It ticks as often as
// the row moves by one logical pixel, and only while it can be seen.
class LogoMarquee : public QWidget {
    Q_OBJECT
public:
    explicit LogoMarquee(QWidget *parent = nullptr);
    ~LogoMarquee() override;

    // Replaces the tiles (the first 12 clients); a new client count sets pass and period anew.
    void setClients(const MarketingCustomerList &clients);
    int clientCount() const { return m_count; }
    int tileCount() const;
    // One pass of tiles in logical pixels: the count times 134.
    int setWidth() const { return m_count * 134; }
    int periodMs() const;
    // The time the row takes to move by one logical pixel, in whole milliseconds (rounded down,
    // so that no pixel of the motion is skipped).
    int tickMs() const;
    bool isRunning() const;
    // The row's shift to the left, in logical pixels.
    qreal shift() const;

    // round(count × 134 / 34 × 1000) clamped to 6,000..60,000 ms.
    static int periodFor(int clientCount);
    // The first grapheme of a name, upper-cased; "?" for an empty name.
    static QString initialOf(const QString &name);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void moveEvent(QMoveEvent *) override;
    void timerEvent(QTimerEvent *e) override;

private:
    // The time into the current pass, in milliseconds.
    double passTimeMs() const;
    // Moves the row to where the clock says; repaints only when it moved by a pixel.
    void place();
    void syncRunning();
    // The tile under a point of the strip, or null.
    QWidget *tileAt(const QPoint &pos) const;
    // Drops the cached pictures; they are made again at the next paint.
    void invalidate();
    void ensurePictures();

    QWidget *m_row;
    // The clock of the motion: the time into the pass when it last started, and the time since.
    QBasicTimer m_tick;
    QElapsedTimer m_clock;
    double m_startMs = 0;
    // Cleared by the window system's hide (the window minimised) until it shows the strip again.
    bool m_mapped = true;
    int m_count = 0;
    int m_shift = 0;
    // The card's paint beneath the strip, one pass of tiles laid on it, and the two edge fades.
    QPixmap m_ground;
    QPixmap m_pass;
    QPixmap m_fadeLeft;
    QPixmap m_fadeRight;
    std::array<QRgb, 6> m_picturedColours{};
};

// The contact form: four fields, one error line, the send button; replaced by a notice once sent.
class ContactForm : public QWidget {
    Q_OBJECT
public:
    explicit ContactForm(QWidget *parent = nullptr);

    AppTextField *firstName() const { return m_first; }
    AppTextField *lastName() const { return m_last; }
    AppTextField *email() const { return m_email; }
    AppTextField *message() const { return m_message; }
    AppPrimaryButton *sendButton() const { return m_send; }
    bool isSending() const { return m_sending; }
    bool isSent() const { return m_sent; }
    QString errorText() const { return m_error; }

    // The send button's action.
    void submit();

private:
    static QCoro::Task<> runSubmit(QPointer<ContactForm> self, QString email, QString first, QString last,
                                   QString message);
    void setError(const QString &text);
    void showSent();

    QWidget *m_formBox;
    QWidget *m_notice = nullptr;
    AppTextField *m_first;
    AppTextField *m_last;
    AppTextField *m_email;
    AppTextField *m_message;
    QWidget *m_errorRow;
    QLabel *m_errorLabel;
    AppPrimaryButton *m_send;
    bool m_sending = false;
    bool m_sent = false;
    QString m_error;
};

QWidget *makeMagazineHeader(QWidget *parent);
QWidget *makeWhatWeDo(std::function<void()> talk, QWidget *parent);
QWidget *makeContactSection(QWidget *parent);
QWidget *makeFooter(QWidget *parent);

} // namespace marketing

class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(QWidget *parent = nullptr);

    QScrollArea *scrollArea() const { return m_scroll; }
    PullToRefresh *pull() const { return m_pull; }
    QWidget *contactSection() const { return m_contact; }
    marketing::FeaturedAndFeed *feed() const { return m_feed; }
    marketing::ClientsShowoff *clients() const { return m_clients; }
    marketing::ContactForm *contactForm() const;

    // Brings the contact section's top to the top of the view in 500 ms, ease-out cubic.
    void scrollToContact();

private:
    QScrollArea *m_scroll;
    PullToRefresh *m_pull;
    QWidget *m_contact;
    marketing::FeaturedAndFeed *m_feed;
    marketing::ClientsShowoff *m_clients;
    QVariantAnimation *m_scrollAnim;
};
