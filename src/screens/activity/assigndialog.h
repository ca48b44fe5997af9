#pragma once
// "Collega a...": links a keyword to a tenant, a ticket or a project. The dialog lies over the
// whole window of its anchor; a press outside its box, Escape or "Annulla" closes it without a
// result.
#include "screens/activity/activityentries.h"
#include "widgets/elidingcombobox.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <optional>

class QLineEdit;
class QPushButton;

namespace activity {

struct AssignResult {
    QString targetType; // "tenant", "ticket" or "project"
    qint64 targetId = 0;
    QString value;      // the keyword, trimmed
};

class AssignDialog : public QDialog {
    Q_OBJECT
public:
    AssignDialog(QWidget *anchor, QList<Opt> tenants, QList<Opt> projects, QList<Opt> tickets, const QString &text);

    // Shows the dialog and waits for it to close; nullopt without a result. It deletes itself.
    static QCoro::Task<std::optional<AssignResult>> ask(QWidget *anchor, QList<Opt> tenants, QList<Opt> projects,
                                                        QList<Opt> tickets, QString text);
    static AssignDialog *current(QWidget *anchor);

    const QList<Opt> &itemsFor(const QString &type) const;
    void setType(const QString &type);
    QString type() const { return m_type; }
    std::optional<qint64> targetId() const { return m_targetId; }
    void setTargetIndex(int index);
    std::optional<AssignResult> result() const { return m_result; }

    QLineEdit *keywordField() const { return m_field; }
    QPushButton *chip(const QString &type) const;
    ElidingComboBox *targets() const { return m_targets; }
    QPushButton *linkButton() const { return m_link; }
    QPushButton *cancelButton() const { return m_cancel; }
    QWidget *box() const { return m_box; }

    void open() override;

protected:
    void mousePressEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cover();
    void render();
    QPushButton *typeChip(const QString &type, const QString &label, bool enabled);
    QString border(const QColor &color) const;

    QPointer<QWidget> m_window;
    QList<Opt> m_tenants;
    QList<Opt> m_projects;
    QList<Opt> m_tickets;
    QString m_type;
    std::optional<qint64> m_targetId;
    std::optional<AssignResult> m_result;
    QWidget *m_box;
    QLineEdit *m_field;
    QList<QPushButton *> m_chips;
    ElidingComboBox *m_targets;
    QPushButton *m_link;
    QPushButton *m_cancel;
};

// The keyword-rule flow from an application name or a window title: loads the choices anew,
// asks, creates the rule, has the back end attribute the time again and reloads the figures.
// `caller` anchors the dialog and the messages.
QCoro::Task<> assignKeyword(QWidget *caller, QString text);

} // namespace activity
