#pragma once
// The small views of the ticket creation dialog and its user picker: the dialog frame that sizes
// itself to its content, the thin progress bar, the tenant dropdown, the picker box and the
// "Assign directly to me" row.
#include "models/tenantoption.h"
#include "platform/state.h"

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

namespace createticket {

// The red of error texts.
QColor redAccent();
// A label in red accent that wraps.
QLabel *makeErrorLabel(const QString &text, QWidget *parent = nullptr);

// Shows `dialog` window-modal and waits until it has closed or has been destroyed.
// (Callers co_await it with no owning temporaries in the expression: GCC 12 destroys those twice.)
QCoro::Task<> runModal(QDialog *dialog);

// A modal dialog on the surface colour with an outline: a heading, optional fixed views under it,
// a scrolling content column and an optional footer. It is as tall as its content but at most
// `heightShare` of its window's height, and at most `maxWidth` wide.
class SizedDialog : public QDialog {
    Q_OBJECT
public:
    SizedDialog(int maxWidth, qreal heightShare, QWidget *parent = nullptr);

    void setHeading(const QString &text);
    QLabel *heading() const { return m_heading; }
    // Adds a view between the heading and the scrolling column.
    void addFixed(QWidget *view);
    // The layout of the scrolling column.
    QVBoxLayout *content() const { return m_contentLayout; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // Puts a view under the scrolling column.
    void setFooter(QWidget *footer);
    // Sizes the dialog to its content within its limits and keeps it centred over its window.
    void fitToContent();

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    int m_maxWidth;
    qreal m_heightShare;
    QVBoxLayout *m_outer;
    QLabel *m_heading;
    QScrollArea *m_scroll;
    QWidget *m_contentWidget;
    QVBoxLayout *m_contentLayout;
    QWidget *m_footer = nullptr;
    QList<QWidget *> m_fixed;
};

// The thin indeterminate progress bar in the accent colour.
class ThinProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ThinProgressBar(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {120, 4}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QVariantAnimation *m_anim;
};

// A combo box whose shown text is cut with an ellipsis when it is too long.
class ElidingComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *) override;
};

// The tenant dropdown over tenantsProvider: a thin bar while it loads, "Failed to load tenants"
// when it failed, else a full-width dropdown of every tenant choice with the hint "Select a tenant".
class TenantDropdown : public QWidget {
    Q_OBJECT
public:
    explicit TenantDropdown(state::Container &container, QWidget *parent = nullptr);

    // The chosen tenant; shown as selected only when some choice has that id.
    void setValue(std::optional<qint64> tenantId);
    QComboBox *comboBox() const { return m_combo; }
    const state::AsyncValue<TenantOptionList> &tenants() const { return m_tenants; }

Q_SIGNALS:
    void changed(qint64 tenantId);
    // The shown state changed (loading, error, data); the dialog may need another size.
    void contentChanged();

private:
    void showTenants(const state::AsyncValue<TenantOptionList> &value);
    void syncSelection();

    std::optional<qint64> m_value;
    state::AsyncValue<TenantOptionList> m_tenants;
    ThinProgressBar *m_loading;
    QLabel *m_error;
    InputFrame *m_frame;
    ElidingComboBox *m_combo;
};

// A box 44 high in the input fill with an outline, one line of label and an expand icon. The
// label is white with a value and dimmed without; a disabled box is drawn at half opacity and
// ignores taps.
class PickerBox : public QWidget {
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
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void focusInEvent(QFocusEvent *) override;
    void focusOutEvent(QFocusEvent *) override;

private:
    QString m_label;
    bool m_hasValue = false;
    bool m_pressed = false;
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

} // namespace createticket
