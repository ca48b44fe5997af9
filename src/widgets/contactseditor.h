#pragma once
// The contact persons of a record form: a heading with "Add contact", then one box per contact
// with its number, a remove button and the six fields Label, Name, Role, Phone, Email and Notes.
// Removing a row releases it later (its own button may still be handling the click) and numbers
// the rows after it again.
#include "models/contactperson.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class RecordTextField;

struct ContactsEditorLook {
    QColor headingColor = QColor::fromRgba(0x9EFFFFFFu);
    int headingPixels = 13;
    QString emptyText = QStringLiteral("No contacts yet.");
    // The remove button's icon and colour, and its tooltip (none when empty).
    QString removeIcon = QStringLiteral("close");
    QString removeToolTip = QStringLiteral("Remove contact");
    int notesLines = 3;
};

namespace contactseditor {

// The trimmed text, or JSON null when nothing is left.
Json cleanFormText(const QString &text);

} // namespace contactseditor

class ContactRowView : public QWidget {
    Q_OBJECT
public:
    ContactRowView(const ContactsEditorLook &look, const RecordContact &contact, QWidget *parent = nullptr);

    RecordTextField *field(int i) const { return m_fields[i]; }
    RecordTextField *label() const { return m_fields[0]; }
    RecordTextField *name() const { return m_fields[1]; }
    RecordTextField *role() const { return m_fields[2]; }
    RecordTextField *phone() const { return m_fields[3]; }
    RecordTextField *email() const { return m_fields[4]; }
    RecordTextField *notes() const { return m_fields[5]; }
    QPushButton *removeButton() const { return m_remove; }
    QString heading() const;
    void setNumber(int number);

    // All six texts are empty after trimming.
    bool isEmpty() const;
    // label, name, role, phone, email, notes, each trimmed, empty as null; no id.
    Json toJson() const;

Q_SIGNALS:
    void removeRequested(ContactRowView *row);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *m_heading;
    QPushButton *m_remove;
    QList<RecordTextField *> m_fields;
};

class ContactsEditor : public QWidget {
    Q_OBJECT
public:
    explicit ContactsEditor(ContactsEditorLook look = {}, QWidget *parent = nullptr);

    void addContact(const RecordContact &contact = {});
    void removeRow(ContactRowView *row);
    QList<ContactRowView *> rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }
    QPushButton *addButton() const { return m_add; }
    QLabel *emptyLabel() const { return m_empty; }
    // The rows that are not empty, in order.
    Json contactsJson() const;

Q_SIGNALS:
    void rowsChanged();

private:
    // Scrolls the last row into view once the form has laid itself out again (ScrollReveal).
    void revealLastRow();
    void renumber();

    ContactsEditorLook m_look;
    QPushButton *m_add;
    QLabel *m_empty;
    QVBoxLayout *m_rowsLayout;
    QList<ContactRowView *> m_rows;
};
