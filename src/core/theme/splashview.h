#pragma once
// The start-up splash: the white logo 210 wide over a progress ring 22 across, centred on the
// page background, shown while the session or the appearance settings load.
#include <QWidget>

class ProgressRing;

class SplashView : public QWidget {
    Q_OBJECT
public:
    explicit SplashView(QWidget *parent = nullptr);
    ProgressRing *ring() const { return m_ring; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    ProgressRing *m_ring;
};
