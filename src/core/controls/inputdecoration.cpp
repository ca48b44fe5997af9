/*
 * InputFrame takes over an input widget, strips its frame and lays it out beside an optional
 * prefix. It paints the fill and outline behind the input, and a label on top shows the hint while
 * the input is empty. Through an event filter it follows the input's focus, keys, clicks and
 * geometry, which decide the outline's colour and width and where the hint sits. Colours that
 * equalled the theme tokens at construction are re-read on a style or palette change. An alert
 * colour overrides the outline until it is cleared.
 */
#include "core/controls/inputdecoration.h"

#include "core/controls/focusring.h"
#include "core/theme/appcolors.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

InputDecoration inputdecoration::appInputDecoration(const QString &hint, QWidget *prefix)
{
    InputDecoration d;
    d.hint = hint;
    d.prefix = prefix;
    d.fill = AppColors::inputFill;
    // A fixed ARGB value rather than a token, so changeEvent never replaces it.
    d.hintColor = AppColors::argb(0x52FFFFFFu);
    d.border = AppColors::border;
    d.focusBorder = AppColors::borderFocus;
    return d;
}

InputFrame::InputFrame(QWidget *input, InputDecoration decoration, QWidget *parent)
    : QWidget(parent), m_input(input), m_decoration(std::move(decoration))
{
    setAttribute(Qt::WA_Hover);
    // Giving the frame the focus, by Tab or by setFocus on it, focuses the input.
    setFocusProxy(m_input);
    // Bit 1 is the fill, 2 the border and 4 the focus border. A decoration with a custom fill but
    // token borders gets 6, and only its borders follow a new look.
    if (m_decoration.fill == AppColors::inputFill)
        m_tokenColors |= 1;
    if (m_decoration.border == AppColors::border)
        m_tokenColors |= 2;
    if (m_decoration.focusBorder == AppColors::borderFocus)
        m_tokenColors |= 4;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(m_decoration.padding);
    row->setSpacing(10);
    if (m_decoration.prefix) {
        m_decoration.prefix->setParent(this);
        row->addWidget(m_decoration.prefix, 0, Qt::AlignVCenter);
    }
    m_input->setParent(this);
    m_input->setProperty("decorated", true);
    m_input->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Only these four input types lose their frame and report text changes to the hint.
    if (auto *le = qobject_cast<QLineEdit *>(m_input)) {
        le->setFrame(false);
        connect(le, &QLineEdit::textChanged, this, &InputFrame::refreshHint);
    } else if (auto *pe = qobject_cast<QPlainTextEdit *>(m_input)) {
        pe->setFrameShape(QFrame::NoFrame);
        connect(pe, &QPlainTextEdit::textChanged, this, &InputFrame::refreshHint);
    } else if (auto *te = qobject_cast<QTextEdit *>(m_input)) {
        te->setFrameShape(QFrame::NoFrame);
        connect(te, &QTextEdit::textChanged, this, &InputFrame::refreshHint);
    } else if (auto *cb = qobject_cast<QComboBox *>(m_input)) {
        cb->setFrame(false);
        connect(cb, &QComboBox::currentTextChanged, this, &InputFrame::refreshHint);
    }
    row->addWidget(m_input, 1);
    m_input->installEventFilter(this);

    // Created after the input so it stacks above it. placeHint raises it again on every placement.
    m_hint = new QLabel(m_decoration.hint, this);
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f;
    f.setPixelSize(m_decoration.hintPixelSize);
    m_hint->setFont(f);
    m_hint->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(m_decoration.hintColor)));
    refreshHint();
    nameInput();
}

void InputFrame::nameInput()
{
    // The hint names the input for assistive technology while nothing else names it (a caption
    // above the field gives a name of its own, which the hint never replaces).
    static constexpr const char *namedByHint = "accessibleNameIsHint";
    // Keeps a name the hint did not set. A name that came from an earlier hint is replaced, and an
    // empty hint clears both the name and the mark.
    if (!m_input->accessibleName().isEmpty() && !m_input->property(namedByHint).toBool())
        return;
    m_input->setAccessibleName(m_decoration.hint);
    m_input->setProperty(namedByHint, !m_decoration.hint.isEmpty());
}

void InputFrame::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) {
        if (m_tokenColors & 1)
            m_decoration.fill = AppColors::inputFill;
        if (m_tokenColors & 2)
            m_decoration.border = AppColors::border;
        if (m_tokenColors & 4)
            m_decoration.focusBorder = AppColors::borderFocus;
        update();
    }
    QWidget::changeEvent(event);
}

void InputFrame::setHint(const QString &hint)
{
    m_decoration.hint = hint;
    refreshHint();
    nameInput();
}

bool InputFrame::inputIsEmpty() const
{
    if (auto *le = qobject_cast<QLineEdit *>(m_input))
        return le->text().isEmpty();
    if (auto *pe = qobject_cast<QPlainTextEdit *>(m_input))
        return pe->document()->isEmpty();
    if (auto *te = qobject_cast<QTextEdit *>(m_input))
        return te->document()->isEmpty();
    if (auto *cb = qobject_cast<QComboBox *>(m_input))
        return cb->currentText().isEmpty();
    // Any other kind of input counts as never empty, so its hint never shows.
    return false;
}

bool InputFrame::isHintVisible() const { return !m_decoration.hint.isEmpty() && inputIsEmpty(); }

void InputFrame::refreshHint()
{
    m_hint->setVisible(isHintVisible());
    placeHint();
}

void InputFrame::placeHint()
{
    QRect r = m_input->geometry();
    // Multi-line editors get a one-line hint at the top, shifted right by the document margin to
    // where the first line of text starts. Other inputs keep the input's full height with the hint
    // centred vertically.
    if (auto *pe = qobject_cast<QPlainTextEdit *>(m_input)) {
        r.setHeight(QFontMetrics(m_hint->font()).height());
        r.translate(int(pe->document()->documentMargin()), 0);
        m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else if (auto *te = qobject_cast<QTextEdit *>(m_input)) {
        r.setHeight(QFontMetrics(m_hint->font()).height());
        r.translate(int(te->document()->documentMargin()), 0);
        m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else {
        m_hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // A hint longer than the field ends with "…" rather than being cut mid-word.
    if (auto *le = qobject_cast<QLineEdit *>(m_input))
        r = r.marginsRemoved(le->textMargins());
    // Elides to the width less 2 pixels, never below zero. A 100-pixel field elides the hint to 98
    // pixels.
    m_hint->setText(QFontMetrics(m_hint->font()).elidedText(m_decoration.hint, Qt::ElideRight, std::max(0, r.width() - 2)));
    m_hint->setGeometry(r);
    m_hint->raise();
}

bool InputFrame::hasInputFocus() const { return m_input->hasFocus(); }

bool InputFrame::showsFocus() const
{
    if (!hasInputFocus())
        return false;
    auto *choice = qobject_cast<const QComboBox *>(m_input);
    // A non-editable combo box shows the focus only with m_keyboardFocus. Every other input shows
    // it whenever it has the focus.
    return !choice || choice->isEditable() || m_keyboardFocus;
}

void InputFrame::setAlertBorder(const QColor &color)
{
    m_alert = color;
    update();
}

QColor InputFrame::currentBorderColor() const
{
    // An alert colour wins over both the focused and the plain colour.
    if (m_alert.isValid())
        return m_alert;
    return showsFocus() ? m_decoration.focusBorder : m_decoration.border;
}

qreal InputFrame::currentBorderWidth() const
{
    return showsFocus() ? m_decoration.focusBorderWidth : m_decoration.borderWidth;
}

void InputFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_decoration.fill);
    const qreal w = currentBorderWidth();
    // Antialiasing is on only for a fractional width, such as the default focus width of 1.5. The
    // whole 1-pixel border is drawn without it.
    p.setRenderHint(QPainter::Antialiasing, w != qRound(w));
    QPen pen(currentBorderColor(), w);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Inset by half the width so the centred pen stays inside the widget; width 1.5 insets by
    // 0.75. MiterJoin keeps the corners square.
    p.drawRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2));
}

void InputFrame::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeHint();
}

void InputFrame::mousePressEvent(QMouseEvent *e)
{
    // A press on the padding or the prefix focuses the input with a mouse reason, so a combo box
    // shows no focus outline after it.
    m_input->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(e);
}

bool InputFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input) {
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Recomputed on every focus arrival, so a combo box clicked into loses an outline it
            // had from earlier keys.
            m_keyboardFocus = FocusRing::byKeyboard(reason);
            update();
            break;
        }
        case QEvent::MouseButtonPress:
            m_keyboardFocus = false;
            update();
            break;
        case QEvent::KeyPress:
            // The first key pressed on a combo box that a click focused turns its outline on.
            if (!m_keyboardFocus) {
                m_keyboardFocus = true;
                update();
            }
            break;
        case QEvent::FocusOut:
        // A repaint is enough, because showsFocus and the border read the input's state at paint
        // time.
        case QEvent::EnabledChange:
            update();
            break;
        case QEvent::Move:
        // The hint is placed from the input's geometry, so it follows every move or resize of the
        // input.
        case QEvent::Resize:
            placeHint();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
