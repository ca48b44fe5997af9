#pragma once
// The badges of a ticket's status and priority: an icon of 13 and the text, both in the fixed
// colour of the value.
#include <QColor>
#include <QWidget>

class QLabel;

class AppStatusBadge : public QWidget {
    Q_OBJECT
public:
    explicit AppStatusBadge(const QString &status, QWidget *parent = nullptr);

    // The text shown: the status with every "_" replaced by a blank.
    static QString displayText(const QString &status);
    // The icon of a status: an empty circle (OPEN), a running timer (IN_PROGRESS), a check in a
    // circle (RESOLVED), a cross in a circle (any other).
    static QString iconName(const QString &status);

    QString status() const { return m_status; }
    QString text() const;
    QColor color() const { return m_color; }
    QString icon() const { return iconName(m_status); }

private:
    QString m_status;
    QColor m_color;
    QLabel *m_text;
};

class AppPriorityBadge : public QWidget {
    Q_OBJECT
public:
    explicit AppPriorityBadge(const QString &priority, QWidget *parent = nullptr);

    // A double chevron up (HIGH), down (LOW), two bars (any other).
    static QString iconName(const QString &priority);

    QString priority() const { return m_priority; }
    QString text() const;
    QColor color() const { return m_color; }
    QString icon() const { return iconName(m_priority); }

private:
    QString m_priority;
    QColor m_color;
    QLabel *m_text;
};
