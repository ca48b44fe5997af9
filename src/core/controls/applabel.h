#pragma once
// The caption above a form field: white at 62 %, 12 logical pixels, weight 500, spacing 0.3.
#include <QLabel>

class AppLabel : public QLabel {
    Q_OBJECT
public:
    explicit AppLabel(const QString &text, QWidget *parent = nullptr);
};
