#pragma once
// The colour picker of the client: the "Pick a colour" dialog with a saturation-and-value area,
// a hue slider and a bar for six hexadecimal digits, "Cancel" and "Apply". It holds a pending
// colour, first the colour it was opened with, and replaces it only when one of its controls
// reports a change; "Apply" hands the pending colour over and closes, so applying without touching
// anything gives back the starting colour exactly (it never goes through HSV on the way).
// "Cancel", Escape and a press outside close it without handing anything over.
#include "widgets/sizeddialog.h"

#include <QColor>
#include <QImage>
#include <functional>

class ColorHueSlider;
class ColorSvArea;
class QLineEdit;
class QPushButton;
class QTimer;

class ColorPickerDialog : public SizedDialog {
    Q_OBJECT
public:
    static constexpr int contentWidth = 340;

    // An invalid start colour opens the picker at the accent colour.
    ColorPickerDialog(QWidget *anchor, const QColor &start);

    // Opens the picker on anchor's window and returns at once; onApply runs only on "Apply", with
    // the pending colour (the start colour itself when untouched).
    static void pick(QWidget *anchor, const QColor &start, std::function<void(const QColor &)> onApply);

    QColor pendingColor() const { return m_pending; }
    // The picker shown over the window of `anchor`, if any.
    static ColorPickerDialog *current(QWidget *anchor);

    ColorSvArea *area() const { return m_area; }
    ColorHueSlider *hueSlider() const { return m_hue; }
    QLineEdit *hexField() const { return m_hex; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *applyButton() const { return m_apply; }

    // "#rrggbb" of a colour, lower case.
    static QString hexOf(const QColor &color);
    // The colour of exactly six hexadecimal digits after an optional "#" (blanks around allowed),
    // else an invalid colour.
    static QColor parseHex(const QString &text);

Q_SIGNALS:
    // "Apply" was pressed; the dialog closes right after.
    void applied(const QColor &color);

private:
    void setPending(const QColor &color);
    void showPendingInHexBar();
    void applyPending();

    QColor m_pending;
    ColorSvArea *m_area;
    ColorHueSlider *m_hue;
    QLineEdit *m_hex;
    QPushButton *m_cancel;
    QPushButton *m_apply;
    QTimer *m_hexTimer;
};

// The saturation-and-value area for one hue: saturation grows from left to right, value from
// bottom to top. The picture is built once per hue and size as an opaque image; a move of the
// marker repaints only the patches of the old and the new ring.
class ColorSvArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 300;

    explicit ColorSvArea(QWidget *parent = nullptr);

    // hue, saturation and value in 0..1.
    void setHue(double hue);
    void setSaturationValue(double saturation, double value);
    double hue() const { return m_hue; }
    double saturation() const { return m_saturation; }
    double value() const { return m_value; }
    // Where the marker stands for a saturation and a value, in the area's own coordinates.
    QPointF pointOf(double saturation, double value) const;
    // How often the picture has been painted for a new hue (for the benchmark and the tests).
    int pictureBuilds() const { return m_builds; }

    QSize sizeHint() const override { return {side, side}; }

Q_SIGNALS:
    // The user moved the marker.
    void picked(double saturation, double value);
    // The drag ended.
    void released();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void pickAt(QPointF pos);
    const QImage &picture(QSize pixels, double dpr);

    double m_hue = 0;
    double m_saturation = 0;
    double m_value = 0;
    bool m_dragging = false;
    QImage m_picture;
    QImage m_ring;
    double m_pictureHue = -1;
    int m_pictureWidth = -1;
    int m_builds = 0;
};

// The hue slider: the colour wheel's hues from left to right with a thumb.
class ColorHueSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 14;

    explicit ColorHueSlider(QWidget *parent = nullptr);

    void setHue(double hue);
    double hue() const { return m_hue; }
    // The thumb's centre for a hue, in the slider's own coordinates.
    QPointF pointOf(double hue) const;

    QSize sizeHint() const override { return {ColorSvArea::side, 22}; }

Q_SIGNALS:
    void picked(double hue);
    void released();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void pickAt(QPointF pos);
    QRectF barRect() const;
    // What the thumb for a hue covers, its outline included.
    QRect thumbRect(double hue) const;
    const QImage &picture();
    // The thumb's disc in `color`, from a coverage sprite drawn once per device pixel ratio.
    const QImage &thumb(const QColor &color, double dpr);

    static constexpr int thumbSprite = 18;

    double m_hue = 0;
    bool m_dragging = false;
    QImage m_picture;
    QImage m_ring;
    QImage m_disc;
    QImage m_thumb;
    QRgb m_thumbColor = 0;
};
