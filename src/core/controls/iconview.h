#pragma once
// One icon of the embedded set, drawn sharply in one colour at a fixed size.
#include <QColor>
#include <QWidget>

class IconView : public QWidget {
    Q_OBJECT
public:
    IconView(const QString &name, const QColor &color, int size, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    QColor color() const { return m_color; }
    void setIcon(const QString &name);
    void setColor(const QColor &color);
    // Turns the drawing by `degrees` clockwise about its centre.
    void setRotation(qreal degrees);
    qreal rotation() const { return m_rotation; }

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_name;
    QColor m_color;
    int m_size;
    qreal m_rotation = 0.0;
};
