/*
 * Builds the small shared pieces of the administration screens. `searchField` wraps a styled line
 * edit in the app's input frame. `replaceBody` swaps the widget under a header. `emptyNote` makes
 * the centred note for an empty list.
 */
#include "widgets/adminparts.h"

#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/theme/appcolors.h"
#include "widgets/styledlabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace adminparts {

SearchField searchField(const SearchLook &look, QWidget *frameParent)
{
    auto *edit = new QLineEdit();
    edit->setObjectName(look.objectName);
    QFont f = edit->font();
    f.setPixelSize(look.pixelSize);
    edit->setFont(f);
    edit->setStyleSheet(u"color: #ffffff; background: transparent; border: none;"_s);
    // With `look.icon` off the prefix is null, so the decoration gets no leading icon.
    QWidget *prefix = look.icon ? new IconView(u"search"_s, AppColors::white(0.54), 18) : nullptr;
    auto *frame = new InputFrame(edit, inputdecoration::appInputDecoration(look.hint, prefix), frameParent);
    return {edit, frame};
}

void replaceBody(QVBoxLayout *layout, QPointer<QWidget> &current, QWidget *next, int stretch)
{
    // `current` is a QPointer, so a body already deleted elsewhere reads as null and is skipped.
    // The old one is hidden at once because `deleteLater` keeps it alive until the event loop
    // runs.
    if (current) {
        layout->removeWidget(current);
        current->hide();
        current->deleteLater();
    }
    current = next;
    layout->addWidget(next, stretch);
    next->show();
}

QWidget *emptyNote(const QString &text, const QString &labelName)
{
    auto *view = new QWidget();
    auto *l = new QVBoxLayout(view);
    QLabel *label = styledlabel::styledLabel(text, AppColors::white(0.54), 14, std::nullopt, view);
    label->setObjectName(labelName);
    l->addWidget(label, 0, Qt::AlignCenter);
    return view;
}

} // namespace adminparts
