/*
 * Builds the yes/no question box on the shared dialog frame and runs it as an awaitable task. The
 * constructor lays out one column: title, text, then an optional emphasis line and warning box,
 * then the two buttons styled from Options. Each button ends the dialog through done() with
 * Accepted or Rejected. ask() opens a new dialog and waits on a shared trigger, fired by either
 * finished or destroyed. It then maps the stored result code to true, false or nullopt. The
 * wrapping label and the warning box are file-local helpers that only the constructor uses.
 */
#include "widgets/confirmdialog.h"

#include "core/theme/appcolors.h"
#include "platform/async.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace {
// Style sheet for a flat text button: transparent at rest with text in `color`, and on hover a
// fill of that colour at 8 % opacity. semiBold picks weight 600 over 500; every call in this file
// passes false.
QString confirmDialogTextButtonCss(const QColor &color, bool semiBold)
{
    // QString::arg with three arguments fills %1, %2 and %3 by number, not by position in the
    // text, so the %3 in the first rule takes the weight.
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 8px 14px;"
                          " font-weight: %3; }"
                          "QPushButton:hover { background-color: %2; }")
        .arg(AppColors::css(color), AppColors::css(AppColors::withOpacity(color, 0.08)),
             semiBold ? QStringLiteral("600") : QStringLiteral("500"));
}
// A see-through colour laid once onto the known ground under it.
QColor confirmDialogBlend(const QColor &over, const QColor &under)
{
    // Per-channel compositing, out = over·a + under·(1−a), which gives an opaque colour and
    // ignores the under colour's own alpha. Example: white at a = 0.10 over black gives 0.10 on
    // every channel.
    const double a = over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                            float(over.greenF() * a + under.greenF() * (1 - a)),
                            float(over.blueF() * a + under.blueF() * (1 - a)));
}

// A label whose text wraps at word boundaries and, where one word is wider than the line (a long
// e-mail address), inside the word: every character shows, none is clipped at the edge.
class ConfirmWrappingLabel : public QLabel {
public:
    // Plain text keeps any markup-like characters literal. The height-for-width policy makes the
    // layout ask heightForWidth() for each width it tries.
    ConfirmWrappingLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        setWordWrap(true);
        setTextFormat(Qt::PlainText);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Measures with the same lay() pass that paintEvent draws with, so the height counted is the
    // height of the lines drawn.
    int heightForWidth(int width) const override
    {
        QTextLayout layout(text(), font());
        return int(std::ceil(lay(layout, width)));
    }
    QSize sizeHint() const override
    {
        // Single-line width plus one pixel, capped at 380. Example: text 500 px wide gives a hint
        // 380 wide, with the height of the text wrapped at 380.
        const int width = std::min(QFontMetrics(font()).horizontalAdvance(text()) + 1, 380);
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override
    {
        const QFontMetrics fm(font());
        // Only four average characters wide by one line, so the layout may shrink the label far
        // and let the text wrap inside words.
        return {fm.averageCharWidth() * 4, fm.height()};
    }

protected:
    // Draws the text itself so the WrapAtWordBoundaryOrAnywhere mode set in lay() is the one that
    // is painted.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        QTextLayout layout(text(), font());
        lay(layout, contentsRect().width());
        layout.draw(&p, contentsRect().topLeft());
    }

private:
    // Breaks the text into lines of the given width and stacks each at the running height; returns
    // the total height. A width below 1 is raised to 1 pixel for each line.
    static qreal lay(QTextLayout &layout, int width)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        return height;
    }
};

// The square red box of a warning, painted opaque on the dialog's fill.
class ConfirmWarningBox : public QWidget {
public:
    ConfirmWarningBox(const QColor &ground, QWidget *parent) : QWidget(parent)
    {
        // Both colours are blended onto the ground once, so the box paints opaque: 10 % of the red
        // for the fill and 30 % for the outline.
        const QColor red = AppColors::argb(0xFFF44336u);
        m_fill = confirmDialogBlend(AppColors::withOpacity(red, 0.10), ground);
        m_line = confirmDialogBlend(AppColors::withOpacity(red, 0.30), ground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Fills the whole rectangle with the outline colour, then the rectangle inset by 1 pixel
        // with the fill, which leaves a 1-pixel border.
        p.fillRect(rect(), m_line);
        p.fillRect(rect().adjusted(1, 1, -1, -1), m_fill);
    }

private:
    QColor m_fill;
    QColor m_line;
};

} // namespace

ConfirmDialog::ConfirmDialog(QWidget *anchor, Options options) : DialogFrame(anchor, true)
{
    setObjectName(QStringLiteral("confirmDialog"));
    box()->setObjectName(QStringLiteral("dialogBox"));
    setPreferredBoxWidth(420);
    // The warning box blends onto m_boxColor, so it matches the fill actually shown. The style
    // sheet is replaced only for a valid colour; otherwise the frame's own styling stays.
    m_boxColor = options.boxColor.isValid() ? options.boxColor : AppColors::surface;
    if (options.boxColor.isValid())
        box()->setStyleSheet(QStringLiteral("#dialogBox { background-color: %1; border: 1px solid %2; }")
                                 .arg(AppColors::css(options.boxColor), AppColors::css(AppColors::border)));
    auto *column = new QVBoxLayout(box());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(0);

    m_title = new QLabel(options.title, box());
    m_title->setObjectName(QStringLiteral("confirmTitle"));
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    QFont tf = m_title->font();
    tf.setPixelSize(17);
    tf.setWeight(QFont::DemiBold);
    m_title->setFont(tf);
    m_title->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent; border: none;"));
    column->addWidget(m_title);
    column->addSpacing(12);

    m_text = new QLabel(options.text, box());
    m_text->setObjectName(QStringLiteral("confirmText"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    QFont bf = m_text->font();
    bf.setPixelSize(14);
    m_text->setFont(bf);
    m_text->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                              .arg(AppColors::css(AppColors::white(0.62))));
    column->addWidget(m_text);
    // m_emphasis stays null when there is no emphasis, and text() and emphasisLabel() depend on
    // that. The wrapping label lets one long word, such as an address, break inside itself.
    if (!options.emphasis.isEmpty()) {
        column->addSpacing(6);
        m_emphasis = new ConfirmWrappingLabel(options.emphasis, box());
        m_emphasis->setObjectName(QStringLiteral("confirmEmphasis"));
        // Copies the 14-pixel body font, so the emphasis differs from the text only in weight.
        QFont ef = bf;
        ef.setWeight(QFont::Bold);
        m_emphasis->setFont(ef);
        m_emphasis->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent; border: none;"));
        column->addWidget(m_emphasis);
    }
    if (!options.warning.isEmpty()) {
        column->addSpacing(14);
        // Given m_boxColor as its ground, so its pre-blended colours sit on the fill actually
        // painted.
        auto *warningBox = new ConfirmWarningBox(m_boxColor, box());
        warningBox->setObjectName(QStringLiteral("confirmWarningBox"));
        auto *inside = new QVBoxLayout(warningBox);
        inside->setContentsMargins(12, 12, 12, 12);
        m_warning = new QLabel(options.warning, warningBox);
        m_warning->setObjectName(QStringLiteral("confirmWarning"));
        m_warning->setWordWrap(true);
        m_warning->setTextFormat(Qt::PlainText);
        QFont wf = bf;
        wf.setPixelSize(12);
        m_warning->setFont(wf);
        m_warning->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                     .arg(AppColors::css(AppColors::redAccent())));
        inside->addWidget(m_warning);
        column->addWidget(warningBox);
    }
    column->addSpacing(22);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel = new QPushButton(options.cancelLabel, box());
    m_cancel->setObjectName(QStringLiteral("confirmCancel"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_confirm = new QPushButton(options.confirmLabel, box());
    m_confirm->setObjectName(QStringLiteral("confirmConfirm"));
    m_confirm->setCursor(Qt::PointingHandCursor);
    // textButtons takes precedence over destructive. With neither set, the confirm button keeps
    // the application's default style. A destructive button is filled with confirmColor or the
    // built-in red, and on hover with the same colour made 10 % lighter by lighter(110).
    if (options.textButtons) {
        m_cancel->setStyleSheet(confirmDialogTextButtonCss(AppColors::primaryLight, false));
        const QColor c = options.confirmColor.isValid() ? options.confirmColor : AppColors::primaryLight;
        m_confirm->setProperty("variant", QStringLiteral("text"));
        m_confirm->setStyleSheet(confirmDialogTextButtonCss(c, false));
    } else if (options.destructive) {
        const QColor red = options.confirmColor.isValid() ? options.confirmColor : AppColors::argb(0xFFEF4444u);
        m_confirm->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; color: #ffffff; border: none; padding: 8px 18px; }"
                           "QPushButton:hover { background-color: %2; }")
                .arg(AppColors::css(red), AppColors::css(red.lighter(110))));
    }
    // cancelColor is applied only without textButtons, because that branch already styled the
    // cancel button.
    if (options.cancelColor.isValid() && !options.textButtons)
        m_cancel->setStyleSheet(confirmDialogTextButtonCss(options.cancelColor, false));
    // No button becomes the dialog's default, so Return pressed elsewhere in the box presses
    // neither.
    for (QPushButton *b : {m_cancel, m_confirm}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    // done() also emits finished, which ask() listens to for the answer.
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

QString ConfirmDialog::title() const { return m_title->text(); }
QString ConfirmDialog::text() const
{
    QString all = m_text->text();
    if (m_emphasis)
        all += u'\n' + m_emphasis->text();
    if (m_warning)
        all += QStringLiteral("\n\n") + m_warning->text();
    return all;
}

// Any result code other than the two standard ones gives nullopt.
std::optional<bool> ConfirmDialog::answer() const
{
    if (result() == QDialog::Accepted)
        return true;
    if (result() == QDialog::Rejected)
        return false;
    return std::nullopt;
}

// Scans the shown frames from the end of the list and returns the last ConfirmDialog in it;
// nullptr if there is none.
ConfirmDialog *ConfirmDialog::current(QWidget *anchor)
{
    const QList<DialogFrame *> frames = DialogFrame::shown(anchor);
    for (auto it = frames.crbegin(); it != frames.crend(); ++it)
        if (auto *d = qobject_cast<ConfirmDialog *>(*it))
            return d;
    return nullptr;
}

void ConfirmDialog::open()
{
    DialogFrame::open();
    // Focus goes to the button that answers no, so Space on the focused button declines.
    m_cancel->setFocus(Qt::PopupFocusReason);
}

QCoro::Task<std::optional<bool>> ConfirmDialog::ask(QWidget *anchor, Options options)
{
    // Without an anchor, nothing is shown and the answer is nullopt.
    if (!anchor)
        co_return std::nullopt;
    // A QPointer becomes null if the dialog is destroyed during the wait, and the check before
    // deleteLater relies on that.
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(anchor, std::move(options));
    // Resumes when the question closes, or when the window goes away with it.
    auto closed = std::make_shared<Trigger>();
    // Starts as NoAnswer, so a dialog destroyed without emitting finished ends in nullopt. It is
    // shared so the lambda's write outlives the connection.
    auto code = std::make_shared<int>(NoAnswer);
    // The connections use the trigger as their context. The trigger is owned by a shared_ptr in
    // the coroutine frame, so it stays alive across the co_await.
    connect(dialog, &QDialog::finished, closed.get(), [closed = closed.get(), code](int r) {
        *code = r;
        closed->fire();
    });
    // Also resumes the wait when the dialog is destroyed without finishing, for example when its
    // window goes away.
    connect(dialog, &QObject::destroyed, closed.get(), [closed = closed.get()] { closed->fire(); });
    dialog->open();
    co_await qCoro(closed.get(), &Trigger::fired);
    if (dialog)
        dialog->deleteLater();
    if (*code == QDialog::Accepted)
        co_return true;
    if (*code == QDialog::Rejected)
        co_return false;
    co_return std::nullopt;
}

// Text buttons, with "Delete" drawn in deleteColor(); destructive stays false, so no filled button
// is used.
ConfirmDialog::Options DeleteConfirmDialog::options(const QString &title, const QString &message)
{
    ConfirmDialog::Options o;
    o.title = title;
    o.text = message;
    o.cancelLabel = QStringLiteral("Cancel");
    o.confirmLabel = QStringLiteral("Delete");
    o.textButtons = true;
    o.confirmColor = deleteColor();
    return o;
}

QCoro::Task<std::optional<bool>> DeleteConfirmDialog::ask(QWidget *anchor, QString title, QString message)
{
    ConfirmDialog::Options o = options(title, message);
    // Builds the options and then awaits the general ask(), passing its answer through unchanged.
    QCoro::Task<std::optional<bool>> asking = ConfirmDialog::ask(anchor, std::move(o));
    co_return co_await std::move(asking);
}
