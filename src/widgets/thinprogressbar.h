#pragma once
// The thin indeterminate progress bar in the accent colour: a segment running across a faint track.
#include <QWidget>

class QVariantAnimation;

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
