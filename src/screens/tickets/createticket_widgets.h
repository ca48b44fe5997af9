#pragma once
// The small views of the ticket creation dialog and its user picker: the picker box and the
// "Assign directly to me" row. The dialog frame, the thin progress bar and the
// tenant drop-down are shared views (src/widgets/).
#include "core/controls/clickable.h"
#include "widgets/sizeddialog.h"
#include "widgets/tenantdropdown.h"
#include "widgets/thinprogressbar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;
class InputFrame;

namespace tickets {

// The red of error texts.
QColor redAccent();
// A label in red accent that wraps.
QLabel *makeErrorLabel(const QString &text, QWidget *parent = nullptr);

// A box 44 high in the input fill with an outline, one line of label and an expand icon. The
// label is white with a value and dimmed without; a disabled box is drawn at half opacity and
// ignores taps.
// A chooser's face: a button (Clickable) whose click, Space or Return asks for a choice; its
// outline shows the focus only once a key brought it.
class PickerBox : public Clickable {
    Q_OBJECT
public:
    explicit PickerBox(QWidget *parent = nullptr);

    void set(const QString &label, bool hasValue, bool enabled);
    QString label() const { return m_label; }
    bool hasValue() const { return m_hasValue; }

    QSize sizeHint() const override { return {200, 44}; }
    QSize minimumSizeHint() const override { return {60, 44}; }

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *) override;
    void focusInEvent(QFocusEvent *) override;
    void focusOutEvent(QFocusEvent *) override;

private:
    QString m_label;
    bool m_hasValue = false;
};

// A square check box 22 × 22: accent fill and a check mark when ticked.
class CheckSquare : public QAbstractButton {
    Q_OBJECT
public:
    explicit CheckSquare(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent *) override;
};

// The check box and the text "Assign directly to me". A tap anywhere on the row asks for the
// opposite of the value; a change of the box itself asks for its new value.
class AssignToMeCheckbox : public QWidget {
    Q_OBJECT
public:
    explicit AssignToMeCheckbox(QWidget *parent = nullptr);

    void setValue(bool value);
    bool value() const { return m_value; }
    CheckSquare *box() const { return m_box; }

Q_SIGNALS:
    void changed(bool value);

protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    bool m_value = false;
    CheckSquare *m_box;
};

} // namespace tickets
