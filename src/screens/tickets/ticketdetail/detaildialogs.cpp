/*
 * Builds the ticket detail's modal dialogs on one widget, ModalSheet, which covers its context's
 * window and centres a card holding a title, body widgets and a row of answer buttons. Each dialog
 * function creates a sheet, fills it and then awaits run, which shows the sheet and suspends until
 * finish or the destructor reports an answer through m_onFinish. Each button carries a fixed
 * answer; a button with none acts as cancel, as do Escape and, on a dismissible sheet, a press
 * outside the card. The sheet deletes itself after answering, so callers must not touch it after
 * run returns. placeCard sizes the card again whenever the window or the content changes.
 */
#include "screens/tickets/ticketdetail/detaildialogs.h"

#include "core/controls/apptextfield.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "screens/tickets/ticketdetail/detailcommon.h"
#include "screens/tickets/ticketdetail/detailwidgets.h"
#include "widgets/dialogframe.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace ticketdetail {

namespace {
constexpr int cardMaxWidth = 440;
constexpr int cardMargin = 24;
constexpr int actionSpacing = 8;
constexpr int stackedSpacing = 6;
} // namespace

// Parented to the top-level window, not the context itself, so the sheet can cover the whole
// window; with no context it has no parent, and run refuses it.
ModalSheet::ModalSheet(QWidget *context, const QString &objectName, bool dismissible)
    : QWidget(context ? context->window() : nullptr), m_dismissible(dismissible)
{
    setObjectName(objectName);
    setFocusPolicy(Qt::StrongFocus);
    dialogkeyboard::hold(this);
    // Watched for resizes and added children; see eventFilter.
    if (parentWidget())
        parentWidget()->installEventFilter(this);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("dialogCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(QStringLiteral("QWidget#dialogCard { background: %1; border: 1px solid %2; }")
                              .arg(AppColors::css(AppColors::surface), AppColors::css(AppColors::border)));
    auto *outer = new QVBoxLayout(m_card);
    outer->setContentsMargins(24, 20, 16, 12);
    outer->setSpacing(16);
    m_body = new QVBoxLayout;
    m_body->setSpacing(12);
    m_body->setContentsMargins(0, 0, 8, 0);
    outer->addLayout(m_body);
    m_actions = new QWidget(m_card);
    m_actionsLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_actions);
    m_actionsLayout->setContentsMargins(0, 0, 0, 0);
    m_actionsLayout->setSpacing(actionSpacing);
    // The leading stretch pushes the buttons to the right end of the row.
    m_actionsLayout->addStretch(1);
    outer->addWidget(m_actions);
    // The card is watched for layout requests so that it resizes as its content grows.
    m_card->installEventFilter(this);
}

ModalSheet::~ModalSheet()
{
    // Closed along with its window: the waiting caller gets no answer.
    if (!m_finished && m_onFinish) {
        // Marked finished before the call so that nothing answers twice; nullopt resumes the
        // waiting run with no answer.
        m_finished = true;
        m_onFinish(std::nullopt);
    }
}

void ModalSheet::setTitle(const QString &text, const QString &icon)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    if (!icon.isEmpty()) {
        auto *iconLabel = new QLabel(m_card);
        iconLabel->setPixmap(Icons::pixmap(icon, AppColors::argb(0xFFF59E0Bu), 22, devicePixelRatioF()));
        row->addWidget(iconLabel, 0, Qt::AlignVCenter);
    }
    auto *title = new QLabel(text, m_card);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont f;
    f.setPixelSize(18);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    row->addWidget(title, 1);
    // Inserted at index 0 so the title stays first even when it is set after body widgets were
    // added.
    m_body->insertLayout(0, row);
}

QPushButton *ModalSheet::addAction(const QString &objectName, const QString &text, const QColor &color, bool semiBold,
                                   std::optional<QString> answer)
{
    QString label = text;
    // Example: "Reopen & post" shows its literal "&" instead of marking a shortcut.
    auto *button = new QPushButton(label.replace(QLatin1Char('&'), QStringLiteral("&&")), m_actions); // no mnemonics
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("variant", QStringLiteral("text"));
    QFont f = button->font();
    f.setPixelSize(14);
    f.setWeight(semiBold ? QFont::DemiBold : QFont::Medium);
    button->setFont(f);
    const QColor c = color.isValid() ? color : AppColors::primaryLight;
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 8px 12px; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(AppColors::css(c), AppColors::css(AppColors::withOpacity(c, 0.08))));
    // The answer is copied into the lambda, and a nullopt answer makes the button act as Cancel.
    // The sheet is the receiver, which lets promptText remove this connection.
    connect(button, &QPushButton::clicked, this, [this, answer] { finish(answer); });
    m_actionsLayout->addWidget(button, 0, Qt::AlignRight);
    m_buttons.append(button);
    return button;
}

void ModalSheet::finish(std::optional<QString> answer)
{
    // Guards against a second answer, such as two clicks before the deferred delete, or the
    // destructor running after finish.
    if (m_finished)
        return;
    m_finished = true;
    hide();
    // Deletion is deferred, so the sheet still exists while the click is being handled; the
    // callback below then resumes run with the answer.
    deleteLater();
    if (m_onFinish)
        m_onFinish(answer);
}

QCoro::Task<std::optional<QString>> ModalSheet::run(ModalSheet *sheet)
{
    // A sheet with no parent window has nothing to lie over; it is deleted and reads as no answer.
    if (!sheet->parentWidget()) {
        delete sheet;
        co_return std::nullopt;
    }
    // The trigger lives in this coroutine frame and the answer in a shared pointer, so both
    // outlast the sheet that calls m_onFinish.
    auto trigger = std::make_unique<Trigger>();
    auto answer = std::make_shared<std::optional<QString>>();
    Trigger *t = trigger.get();
    sheet->m_onFinish = [t, answer](const std::optional<QString> &a) {
        *answer = a;
        t->fire();
    };
    // Covers the whole parent and is raised above its other children before the card is placed at
    // the size it is shown at.
    sheet->setGeometry(sheet->parentWidget()->rect());
    sheet->show();
    sheet->raise();
    sheet->placeCard();
    sheet->setFocus(Qt::PopupFocusReason);
    // Suspends until m_onFinish fires the trigger, from finish or from the destructor.
    co_await qCoro(t, &Trigger::fired);
    co_return *answer;
}

int ModalSheet::actionsWidth() const
{
    int needed = 0;
    for (QPushButton *b : std::as_const(m_buttons))
        needed += b->sizeHint().width();
    // The button widths plus one spacing per gap. Example: buttons of 80, 150 and 120 pixels need
    // 350 + 2×8 = 366.
    return needed + actionSpacing * int(std::max<qsizetype>(0, m_buttons.size() - 1));
}

void ModalSheet::placeCard()
{
    // m_placing stops the layout request caused by the fixed sizes below from re-entering
    // placeCard through eventFilter; the scope guard clears it on every return.
    m_placing = true;
    const auto done = qScopeGuard([this] { m_placing = false; });
    // As wide as the row of actions needs when the window has the room, else they stack.
    const QMargins m = m_card->layout()->contentsMargins();
    const int wanted = std::max(cardMaxWidth, actionsWidth() + m.left() + m.right());
    // Example, with left and right margins of 24 and 16: actions needing 500 give wanted 540, and
    // a 400-pixel window gives min(540, 352) = 352, never under 200. A 1000-pixel window with
    // 300-pixel actions gives 440.
    const int w = std::max(200, std::min(wanted, width() - 2 * cardMargin));
    m_card->setFixedWidth(w);
    // Arranged before the height is measured, because stacked buttons make the card taller.
    arrangeActions();
    const int h = m_card->layout()->hasHeightForWidth() ? m_card->layout()->totalHeightForWidth(w)
                                                        : m_card->sizeHint().height();
    // The height is capped at the window less its margins, but never below 100; then the card is
    // centred.
    m_card->setFixedHeight(std::min(h, std::max(100, height() - 2 * cardMargin)));
    m_card->move((width() - w) / 2, (height() - m_card->height()) / 2);
}

void ModalSheet::arrangeActions()
{
    const int needed = actionsWidth();
    const QMargins m = m_card->layout()->contentsMargins();
    const int available = m_card->width() - m.left() - m.right();
    // Example: a 352-pixel card leaves 312 pixels inside its margins, so 500 pixels of buttons
    // stack top to bottom, 6 pixels apart.
    const bool stack = needed > available;
    m_actionsLayout->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_actionsLayout->setSpacing(stack ? stackedSpacing : actionSpacing);
}

void ModalSheet::resizeEvent(QResizeEvent *) { placeCard(); }

bool ModalSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The card follows its content (a prompt's field growing with its text).
    if (watched == m_card && event->type() == QEvent::LayoutRequest && isVisible() && !m_placing)
        placeCard();
    // Keeps the barrier covering the whole parent as the window resizes.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Views built while the sheet is open (a reload of the page) stay beneath it.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && !m_finished)
        raise();
    return QWidget::eventFilter(watched, event);
}

void ModalSheet::mousePressEvent(QMouseEvent *e)
{
    // Presses are not passed to the base class, so the barrier swallows them whether the sheet is
    // dismissible or not.
    if (m_dismissible && !m_card->geometry().contains(e->position().toPoint()))
        finish(std::nullopt);
}

void ModalSheet::keyPressEvent(QKeyEvent *e)
{
    // Escape closes even a sheet that is not dismissible, such as the reopen prompt.
    if (e->key() == Qt::Key_Escape) {
        finish(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(e);
}

namespace {

QLabel *contentText(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("dialogMessage"));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f;
    f.setPixelSize(14);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.8))));
    return l;
}

} // namespace

QCoro::Task<bool> confirm(QWidget *context, QString title, QString message)
{
    auto *sheet = new ModalSheet(context, QStringLiteral("confirmDialog"), true);
    sheet->setTitle(title);
    sheet->body()->addWidget(contentText(message, sheet->card()));
    // Cancel carries no answer, so only Delete's "yes" makes the result true.
    sheet->addAction(QStringLiteral("cancelButton"), QStringLiteral("Cancel"), AppColors::white(0.7), false, std::nullopt);
    sheet->addAction(QStringLiteral("confirmButton"), QStringLiteral("Delete"), redAccent(), true, QStringLiteral("yes"));
    const std::optional<QString> answer = co_await ModalSheet::run(sheet);
    // A missing answer is unequal to "yes", so closing by Escape or by a press outside reads as
    // false.
    co_return answer == QStringLiteral("yes");
}

QCoro::Task<std::optional<QString>> promptText(QWidget *context, QString initial, int lines, QString title,
                                               std::optional<int> maxLength)
{
    auto *sheet = new ModalSheet(context, QStringLiteral("promptDialog"), true);
    sheet->setTitle(title);
    AppTextFieldOptions options;
    // A line count of zero or less becomes one line.
    options.maxLines = std::max(1, lines);
    options.maxLength = maxLength;
    auto *field = new AppTextField(options, sheet->card());
    field->setObjectName(QStringLiteral("promptField"));
    field->setText(initial);
    fitToLines(field, options.maxLines);
    sheet->body()->addWidget(field);
    sheet->addAction(QStringLiteral("cancelButton"), QStringLiteral("Cancel"), AppColors::white(0.7), false, std::nullopt);
    QPushButton *save = sheet->addAction(QStringLiteral("saveButton"), QStringLiteral("Save"), AppColors::primaryLight,
                                         false, std::nullopt);
    // Save answers with the field's text as it stands when pressed.
    save->disconnect(sheet);
    QObject::connect(save, &QPushButton::clicked, sheet, [sheet, field] { sheet->finish(field->text()); });
    // Enter saves a one-line field, Ctrl+Enter a multi-line one.
    QObject::connect(field, &AppTextField::submitted, sheet, [sheet](const QString &text) { sheet->finish(text); });
    // Passed to async::later instead of set at once, since run below gives the sheet itself the
    // focus when it shows it.
    async::later(field, [field] { field->setFocus(Qt::OtherFocusReason); });
    const std::optional<QString> answer = co_await ModalSheet::run(sheet);
    co_return answer;
}

QCoro::Task<std::optional<QString>> showReopenPrompt(QWidget *context)
{
    // Not dismissible, so a press outside does nothing; Escape still ends it with no answer, like
    // Cancel.
    auto *sheet = new ModalSheet(context, QStringLiteral("reopenPrompt"), false);
    sheet->setTitle(QStringLiteral("This ticket is closed"));
    sheet->body()->addWidget(
        contentText(QStringLiteral("Do you want to reopen this ticket and bring it back to our attention?"), sheet->card()));
    sheet->addAction(QStringLiteral("cancelButton"), QStringLiteral("Cancel"), AppColors::white(0.7), false, std::nullopt);
    sheet->addAction(QStringLiteral("postButton"), QStringLiteral("Post without reopening"), AppColors::white(0.85), false,
                     QStringLiteral("post"));
    sheet->addAction(QStringLiteral("reopenButton"), QStringLiteral("Reopen & post"), AppColors::primaryLight, true,
                     QStringLiteral("reopen"));
    const std::optional<QString> answer = co_await ModalSheet::run(sheet);
    co_return answer;
}

QCoro::Task<std::optional<QString>> showReviewPrompt(QWidget *context)
{
    auto *sheet = new ModalSheet(context, QStringLiteral("reviewDialog"), true);
    sheet->setTitle(QStringLiteral("Ticket resolved — thanks!"), QStringLiteral("star_filled"));
    sheet->body()->addWidget(contentText(
        QStringLiteral("Glad we could help. If you have a moment, a quick 5★ review on Google really helps our small team."),
        sheet->card()));
    sheet->addAction(QStringLiteral("laterButton"), QStringLiteral("Maybe later"), AppColors::white(0.7), false, std::nullopt);
    sheet->addAction(QStringLiteral("copyButton"), QStringLiteral("Copy review link"), AppColors::primaryLight, true,
                     QStringLiteral("copy"));
    const std::optional<QString> answer = co_await ModalSheet::run(sheet);
    co_return answer;
}

} // namespace ticketdetail
