/*
 * Builds the editor of a form text field and wires it to the field's signals. A single line, or an
 * obscured field, gets a QLineEdit; more lines get a LongTextEdit sized to that many lines. The
 * line edit reports Enter through returnPressed. The multi-line editor's keys pass through
 * eventFilter, which chooses between a new line and submitting. A length limit on the multi-line
 * editor is kept by trimming each insertion that overruns it.
 */
#include "core/controls/apptextfield.h"
#include "core/controls/longlineview.h"
#include "core/controls/longtextedit.h"
#include "core/controls/textlength.h"

#include "core/theme/appcolors.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QFont editorFont()
{
    QFont f;
    f.setPixelSize(14);
    return f;
}

// Text and Multiline fall through to no hint.
Qt::InputMethodHints hintsFor(InputKind kind)
{
    switch (kind) {
    case InputKind::Number: return Qt::ImhFormattedNumbersOnly;
    case InputKind::Email: return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
    case InputKind::Phone: return Qt::ImhDialableCharactersOnly;
    case InputKind::Url: return Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase;
    case InputKind::Text:
    case InputKind::Multiline: break;
    }
    return Qt::ImhNone;
}

const QString textColorSheet = QStringLiteral("color: #ffffff;");

} // namespace

QWidget *AppTextField::makeEditor(const AppTextFieldOptions &options)
{
    // A maxLines below 1 counts as 1, and obscure forces a line edit whatever maxLines says.
    const int lines = std::max(1, options.maxLines);
    if (lines == 1 || options.obscure) {
        auto *line = new QLineEdit;
        line->setFont(editorFont());
        line->setStyleSheet(textColorSheet);
        if (options.obscure)
            line->setEchoMode(QLineEdit::Password);
        // A negative maxLength is treated like none: no limit is set, and the line edit goes to
        // textlength::takeWholeText instead.
        if (options.maxLength && *options.maxLength >= 0)
            line->setMaxLength(*options.maxLength);
        else
            textlength::takeWholeText(line);
        longline::attach(line);
        return line;
    }
    auto *edit = new LongTextEdit;
    edit->setFont(editorFont());
    edit->setStyleSheet(textColorSheet);
    edit->setTabChangesFocus(true);
    edit->document()->setDocumentMargin(0);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const QFontMetrics fm(edit->font());
    // Example: 3 lines with a 17-pixel line spacing give 3 × 17 + 2 = 53 pixels; longer text
    // scrolls vertically.
    edit->setFixedHeight(lines * fm.lineSpacing() + 2);
    return edit;
}

AppTextField::AppTextField(const AppTextFieldOptions &options, QWidget *parent)
    : InputFrame(makeEditor(options), inputdecoration::appInputDecoration(options.hint), parent), m_options(options)
{
    m_line = qobject_cast<QLineEdit *>(input());
    m_edit = qobject_cast<QPlainTextEdit *>(input());
    // Without a given kind, the editor decides. A Multiline kind forced on a line edit still
    // submits on Enter, because entersNewLines also needs a text edit.
    m_kind = options.keyboardType.value_or(m_edit ? InputKind::Multiline : InputKind::Text);
    QWidget *editor = input();
    editor->setInputMethodHints(hintsFor(m_kind) | (options.obscure ? Qt::ImhHiddenText | Qt::ImhSensitiveData
                                                                    : Qt::ImhNone));
    if (m_line) {
        connect(m_line, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(m_line->text()); });
        connect(m_line, &QLineEdit::textChanged, this, &AppTextField::textChanged);
    } else {
        m_edit->installEventFilter(this);
        connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT textChanged(m_edit->toPlainText()); });
        // Only the multi-line editor needs this; the line edit keeps maxLength by itself.
        if (m_options.maxLength) {
            connect(m_edit->document(), &QTextDocument::contentsChange, this,
                    [this](int position, int, int added) { enforceLength(position, added); });
        }
    }
}

QString AppTextField::text() const { return m_line ? m_line->text() : m_edit->toPlainText(); }

void AppTextField::setText(const QString &text)
{
    if (m_line) {
        longline::expect(m_line, text.size());
        m_line->setText(text);
    } else {
        static_cast<LongTextEdit *>(m_edit)->setText(text);
        // The cursor is left after the new text.
        m_edit->moveCursor(QTextCursor::End);
    }
}

void AppTextField::clear() { setText(QString()); }

void AppTextField::enforceLength(int position, int added)
{
    // A negative limit counts as 0.
    const int limit = std::max(0, *m_options.maxLength);
    QTextDocument *doc = m_edit->document();
    // characterCount() counts the closing paragraph separator too.
    const int excess = doc->characterCount() - 1 - limit;
    // A pure deletion (added 0) never trims, even when the text is still over the limit.
    if (excess <= 0 || added <= 0)
        return;
    // Drop the end of what was just typed or pasted.
    const int drop = std::min(excess, added);
    QTextCursor c(doc);
    c.setPosition(position + added - drop);
    c.setPosition(position + added, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

bool AppTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Where Enter starts a new line, Ctrl+Enter submits, as in the platform's own editors.
        const bool control = (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
        static const QMetaMethod submit = QMetaMethod::fromSignal(&AppTextField::submitted);
        // With a text edit of another kind (e.g. Email over 3 lines), every Enter submits. Where
        // Enter makes new lines, plain Enter passes on and inserts one, and Ctrl+Enter submits
        // only while something is connected to submitted; otherwise it too reaches the editor.
        if (enter && (!entersNewLines() || (control && isSignalConnected(submit)))) {
            Q_EMIT submitted(m_edit->toPlainText());
            return true;
        }
    }
    return InputFrame::eventFilter(watched, event);
}
