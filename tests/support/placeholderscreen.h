#pragma once
// A page that only shows its title: the stand-in page of the shell tests.
#include <QWidget>

class PlaceholderScreen : public QWidget {
public:
    explicit PlaceholderScreen(const QString &title, QWidget *parent = nullptr);
    QString title() const { return m_title; }

private:
    QString m_title;
};
