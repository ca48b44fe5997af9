#pragma once
// A single-choice row of segments: one button per choice, side by side, the segment whose value
// equals the current value drawn selected. A value that no choice has selects no segment. A press
// on a segment reports its value; the owner decides and sets the value back.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    struct Choice {
        QString value;
        QString label;
    };
    // Colours of the two looks, read from the colour tokens each time the segments are styled.
    struct Look {
        std::function<QColor()> selectedFill;
        std::function<QColor()> selectedText;
        std::function<QColor()> fill;
        std::function<QColor()> text;
        int height = 40;
    };
    // White text on the accent at 16 % when selected, white at 50 % on the input fill otherwise.
    static Look plainLook();
    // Accent text on the accent at 20 % when selected, white at 62 % on the input fill otherwise.
    static Look accentLook();

    SegmentedControl(QList<Choice> choices, QString initial, Look look = plainLook(), QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const { return m_value; }
    // The value of the selected segment, or an empty text when none is selected.
    QString selectedValue() const;
    // The segment of a value (objectName "segment" + value), or null.
    QPushButton *segment(const QString &value) const;
    QList<QPushButton *> segments() const { return m_segments; }

Q_SIGNALS:
    void changed(const QString &value);

private:
    void restyle();

    QList<Choice> m_choices;
    QString m_value;
    Look m_look;
    QList<QPushButton *> m_segments;
};
