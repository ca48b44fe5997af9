#pragma once
// The page of one security audit, pushed over the list without a path of its own: a top bar with
// the list's title and, once the audit is loaded, a button that copies the findings as indented
// JSON; below it the box of the audit's details and the box of its findings drawn as a tree.
#include "models/security_audit.h"
#include "platform/state.h"

#include <QWidget>

class JsonTreeView;
class ListErrorView;
class ListLoadingView;
class QLabel;
class QStackedLayout;
class QToolButton;

class SecurityAuditDetailScreen : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Error, Loaded };

    SecurityAuditDetailScreen(qint64 auditId, const QString &title, QWidget *parent = nullptr);

    qint64 auditId() const { return m_auditId; }
    State state() const { return m_state; }
    QString titleText() const;
    QString errorText() const;
    QToolButton *backButton() const { return m_back; }
    QToolButton *copyButton() const { return m_copy; }
    JsonTreeView *page() const { return m_page; }
    // The "Details" rows shown, label and value, in order.
    QList<std::pair<QString, QString>> detailRows() const { return m_details; }

    // What the copy button does.
    void copyAuditData();

private:
    void render(const state::AsyncValue<SecurityAudit> &value);
    void build(const SecurityAudit &audit);

    qint64 m_auditId;
    State m_state = State::Loading;
    std::shared_ptr<const Json> m_auditData;
    QList<std::pair<QString, QString>> m_details;
    QLabel *m_title;
    QToolButton *m_back;
    QToolButton *m_copy;
    QStackedLayout *m_stack;
    ListLoadingView *m_loading;
    ListErrorView *m_error = nullptr;
    JsonTreeView *m_page;
    state::Subscription m_sub;
};
