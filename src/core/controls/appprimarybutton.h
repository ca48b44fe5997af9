#pragma once
// The accent button: 44 high, square, label in the on-accent colour; while loading a ring takes
// the label's place. It shrinks to 0.96 while pressed and runs its action on release (or on
// Space or Return, as every Clickable). Its label is its name for screen readers.
#include "core/controls/clickable.h"

#include <QColor>
#include <functional>

class QVariantAnimation;
class ProgressRingClock;

class AppPrimaryButton : public Clickable {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    // Without an action, or while `loading`, the button is disabled: drawn at 35 % and inert.
    explicit AppPrimaryButton(QString label, Action onPressed = {}, bool loading = false, QWidget *parent = nullptr);
    ~AppPrimaryButton() override;

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    bool isLoading() const { return m_loading; }
    void setLoading(bool loading);
    void setOnPressed(Action onPressed);
    // An icon (by name, `size` pixels, in the on-accent colour) before the label, 8 pixels apart.
    void setIcon(const QString &name, int size = 18);
    QString iconName() const { return m_icon; }
    // While loading, a white 16-pixel ring stands before the label instead of replacing it.
    void setLabelWhileLoading(bool keep);
    // The loading ring's colour (the on-accent colour when invalid).
    void setRingColor(const QColor &color);
    QColor ringColor() const;
    bool hasAction() const { return bool(m_onPressed); }
    // onPressed is given and the button is not loading.
    bool isActive() const { return m_onPressed && !m_loading; }
    // The scale the button is drawn at (1.0 at rest, 0.96 when fully pressed).
    qreal scale() const { return m_scale; }
    // The fill colour of this frame.
    QColor fill() const { return m_fill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *) override;

private:
    void updateFill(bool animate);
    QColor targetFill() const;
    void runScale(bool forward);

    QString m_label;
    QString m_icon;
    int m_iconSize = 18;
    bool m_labelWhileLoading = false;
    QColor m_ringColor;
    Action m_onPressed;
    bool m_loading;
    qreal m_press = 0.0;     // the press controller's value, 0..1
    qreal m_scale = 1.0;
    QColor m_fill;
    QVariantAnimation *m_ctrl;
    QVariantAnimation *m_fillAnim;
    ProgressRingClock *m_ring;
};
