#pragma once
// Whether "Add contact" brought the new contact into view: once the form has laid the row out
// (a new row first stands at a default size), every field of it lies inside the form's viewport,
// or, for a row taller than the viewport, its first field does and the others follow below.
#include "widgets/contactrecordform.h"
#include "widgets/contactseditor.h"
#include "widgets/floatinglabelfield.h"

#include <QLayout>
#include <QScrollArea>

namespace testing {

inline bool contactLaidOut(const ContactsEditor *editor, const ContactRowView *row)
{
    return row->isVisible() && row->width() == editor->layout()->contentsRect().width() &&
           row->height() >= row->minimumSizeHint().height();
}

inline bool contactInView(const QScrollArea *area, const ContactRowView *row)
{
    const QRect view = area->viewport()->rect();
    const QRect whole(row->mapTo(area->viewport(), QPoint(0, 0)), row->size());
    for (int k = 0; k < 6; ++k) {
        const QWidget *field = row->field(k);
        const QRect r(field->mapTo(area->viewport(), QPoint(0, 0)), field->size());
        if (!view.contains(r) && !(whole.height() > view.height() && k > 0 && r.top() > view.top()))
            return false;
    }
    return true;
}

} // namespace testing
