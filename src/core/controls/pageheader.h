#pragma once
// The title bar of a page: 54 high on the sidebar tone with a bottom line, the title in capitals
// at the left and the page's actions at the right.
#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;

class PageHeader : public QWidget {
    Q_OBJECT
public:
    // The header takes ownership of the action views and shows them in their order.
    explicit PageHeader(const QString &title, const QList<QWidget *> &actions = {}, QWidget *parent = nullptr);

    // The title as shown (upper-cased).
    QString title() const;
    void setTitle(const QString &title);
    // Adds one more action at the right end.
    void addAction(QWidget *action);
    QList<QWidget *> actions() const { return m_actions; }
    QLabel *titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *m_title;
    QHBoxLayout *m_row;
    QList<QWidget *> m_actions;
};
