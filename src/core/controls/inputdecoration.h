#pragma once
// The decoration of text inputs: a filled square box with an outline that thickens in the focus
// colour, an optional hint and an optional leading view. InputFrame draws it around any input
// (line edit, multi-line edit, combo box); AppTextField is an InputFrame on its own editor.
#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

class QLabel;

struct InputDecoration {
    QString hint;
    // Stands before the text (usually an icon); the frame takes ownership.
    QWidget *prefix = nullptr;
    QColor fill;
    QColor hintColor;
    int hintPixelSize = 13;
    QMargins padding{14, 11, 14, 11};
    QColor border;
    qreal borderWidth = 1.0;
    QColor focusBorder;
    qreal focusBorderWidth = 1.5;
};

namespace inputdecoration {

// The decoration for the current colour tokens.
InputDecoration appInputDecoration(const QString &hint = {}, QWidget *prefix = nullptr);

} // namespace inputdecoration

class InputFrame : public QWidget {
    Q_OBJECT
public:
    // Frames `input` (taken over) with `decoration`. The input loses its own frame and fill.
    explicit InputFrame(QWidget *input, InputDecoration decoration = inputdecoration::appInputDecoration(), QWidget *parent = nullptr);

    QWidget *input() const { return m_input; }
    QWidget *prefix() const { return m_decoration.prefix; }
    const InputDecoration &decoration() const { return m_decoration; }
    QString hint() const { return m_decoration.hint; }
    void setHint(const QString &hint);
    // Replaces the outline colour (focused or not) until cleared with an invalid colour: a field
    // whose input is refused is outlined in the red accent.
    void setAlertBorder(const QColor &color);
    bool hasAlertBorder() const { return m_alert.isValid(); }
    // The hint shows while the input holds no text.
    bool isHintVisible() const;
    bool hasInputFocus() const;
    // Whether the outline shows the focus: a text input's always does (its caret is there); a
    // choice's (a combo box that takes no typing) only once a key brought the focus or was
    // pressed on it, never after a click or a choice made with the pointer.
    bool showsFocus() const;
    // The outline of this frame: colour and width.
    QColor currentBorderColor() const;
    qreal currentBorderWidth() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A new application look: the colours taken from the tokens follow them.
    void changeEvent(QEvent *) override;
    // Tells the frame that the input's emptiness may have changed.
    void refreshHint();

private:
    void placeHint();
    bool inputIsEmpty() const;
    void nameInput();

    QWidget *m_input;
    InputDecoration m_decoration;
    QColor m_alert;
    QLabel *m_hint;
    // Which of fill, border and focus border were the tokens' colours when the frame was made.
    quint8 m_tokenColors = 0;
    bool m_keyboardFocus = false;
};
