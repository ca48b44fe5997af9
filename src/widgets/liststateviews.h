#pragma once
// The loading and error states of a record list, shown in place of the list: a ring in the accent
// colour, centred; and "Error: " with the error's text form, centred and wrapping, in white at 54 %.
#include <QWidget>

class QLabel;
class ProgressRing;

class ListLoadingView : public QWidget {
    Q_OBJECT
public:
    explicit ListLoadingView(QWidget *parent = nullptr);
    ProgressRing *ring() const { return m_ring; }

private:
    ProgressRing *m_ring;
};

class ListErrorView : public QWidget {
    Q_OBJECT
public:
    // `errorText` is the error's text form (errorText() of platform/errors); "Error: " goes before it.
    explicit ListErrorView(const QString &errorText, QWidget *parent = nullptr);
    QString text() const;

private:
    QLabel *m_label;
};
