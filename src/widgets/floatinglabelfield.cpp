/*
 * Frames an input widget under a plain-text label in a padded vertical column and paints the box
 * itself: fill, then a one-pixel outline whose colour depends on whether the input or one of its
 * children has the focus. The input is reparented into the field, named after the label for
 * assistive technology when it has no name, made the field's focus proxy and watched by an event
 * filter, so that focus changes repaint the outline. RecordTextField builds its editor before the
 * base constructor runs, then keeps one typed pointer to it, a QLineEdit or the multi-line editor,
 * and every text accessor branches on which pointer is set.
 */
#include "widgets/floatinglabelfield.h"
#include "core/controls/textlength.h"
#include "core/controls/longlineview.h"
#include "core/controls/longtextedit.h"

#include "core/theme/appcolors.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

FloatingLabelField::FloatingLabelField(const QString &label, QWidget *input, QWidget *parent)
    : QWidget(parent), m_input(input)
{
    setObjectName(QStringLiteral("floatingLabelField"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 7, 12, 7);
    column->setSpacing(1);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("floatingLabel"));
    m_label->setTextFormat(Qt::PlainText);
    QFont lf = m_label->font();
    lf.setPixelSize(13);
    m_label->setFont(lf);
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.54))));
    column->addWidget(m_label);
    // The field becomes the input's parent, so the input is destroyed with the field.
    m_input->setParent(this);
    // The label names the input for assistive technology.
    if (m_input->accessibleName().isEmpty())
        m_input->setAccessibleName(label);
    QFont f = m_input->font();
    f.setPixelSize(14);
    m_input->setFont(f);
    column->addWidget(m_input);
    // The filter sees the input's focus-in and focus-out events; without it the outline would keep
    // its old colour until some other repaint.
    m_input->installEventFilter(this);
    // Focusing the field, by Tab or by setFocus on it, moves the focus into the input.
    setFocusProxy(m_input);
    // The field draws the box; the input keeps no frame or fill of its own.
    if (auto *combo = qobject_cast<QComboBox *>(m_input)) {
        combo->setFrame(false);
        // Appended to the combo's existing sheet, so rules set on it earlier are kept.
        combo->setStyleSheet(combo->styleSheet() +
                             QStringLiteral(" QComboBox { border: none; background: transparent; padding: 0px; }"));
    }
}

QString FloatingLabelField::label() const { return m_label->text(); }

bool FloatingLabelField::hasInputFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    // The ancestor test also counts child widgets of the input as focus inside it.
    return focus && (focus == m_input || m_input->isAncestorOf(focus));
}

QColor FloatingLabelField::currentBorderColor() const
{
    return hasInputFocus() ? AppColors::borderFocus : AppColors::border;
}

void FloatingLabelField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::inputFill);
    p.setPen(QPen(currentBorderColor(), 1.0));
    p.setBrush(Qt::NoBrush);
    // Insetting by half a pixel puts the one-pixel pen on whole pixels inside the widget: for a
    // width of 200 the lines run at 0.5 and 199.5.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void FloatingLabelField::mousePressEvent(QMouseEvent *event)
{
    // A press on the margins or on the label moves the focus to the input; accepting the event
    // keeps it from reaching the parent.
    m_input->setFocus(Qt::MouseFocusReason);
    event->accept();
}

bool FloatingLabelField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

namespace {
// Runs before the base class exists, so it can use only its arguments; `lines` of zero or less
// also gives a single-line editor, matching the max(1, lines) stored in m_lines.
QWidget *recordTextFieldEditor(int lines, RecordTextField::Kind kind)
{
    const QString css = QStringLiteral("color: #ffffff; background: transparent; border: none; padding: 0px;");
    if (lines <= 1) {
        auto *line = new QLineEdit;
        line->setFrame(false);
        line->setStyleSheet(css);
        line->setTextMargins(0, 0, 0, 0);
        textlength::takeWholeText(line);
        if (kind == RecordTextField::Kind::Email)
            line->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
        else if (kind == RecordTextField::Kind::Phone)
            line->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        return line;
    }
    auto *edit = new LongTextEdit;
    edit->setFrameShape(QFrame::NoFrame);
    edit->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #ffffff; background: transparent; border: none; padding: 0px; margin: 0px; }"));
    edit->document()->setDocumentMargin(0);
    edit->setContentsMargins(0, 0, 0, 0);
    // Tab moves the focus to the next field instead of typing a tab character.
    edit->setTabChangesFocus(true);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return edit;
}
} // namespace

RecordTextField::RecordTextField(const QString &label, int lines, Kind kind, QWidget *parent)
    : FloatingLabelField(label, recordTextFieldEditor(lines, kind), parent), m_lines(std::max(1, lines)), m_kind(kind)
{
    // The helper returns either a QLineEdit or the multi-line editor, so exactly one of these
    // casts succeeds and the other pointer stays null.
    m_line = qobject_cast<QLineEdit *>(input());
    m_edit = qobject_cast<QPlainTextEdit *>(input());
    if (m_line) {
        m_line->setObjectName(QStringLiteral("recordLineEdit"));
        connect(m_line, &QLineEdit::textChanged, this, &RecordTextField::textChanged);
    } else {
        m_edit->setObjectName(QStringLiteral("recordTextEdit"));
        const int lineHeight = QFontMetrics(m_edit->font()).lineSpacing();
        // For example a line spacing of 17 pixels and 3 lines give a fixed height of 17 × 3 + 6 =
        // 57.
        m_edit->setFixedHeight(lineHeight * m_lines + 6);
        connect(m_edit, &QPlainTextEdit::textChanged, this, &RecordTextField::textChanged);
    }
}

// Either editor's text is returned through the one textChanged signal and text() pair, so callers
// need not know which editor was built.
QString RecordTextField::text() const { return m_line ? m_line->text() : m_edit->toPlainText(); }

void RecordTextField::setText(const QString &text)
{
    if (m_line) {
        longline::expect(m_line, text.size());
        m_line->setText(text);
    } else {
        static_cast<LongTextEdit *>(m_edit)->setText(text);
    }
}

// The cast gives both branches of the conditional the same type.
QWidget *RecordTextField::editor() const { return m_line ? static_cast<QWidget *>(m_line) : m_edit; }
