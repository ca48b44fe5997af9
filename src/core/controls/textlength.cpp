/*
 * Lifts Qt's default line-edit limit in two ways: one edit at a time through takeWholeText, or
 * application-wide through an event filter. The filter acts on each line edit's Polish event and
 * also attaches the long-line view.
 */
#include "core/controls/textlength.h"
#include "core/controls/longlineview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

namespace {

// Qt's maximum length of a new line edit.
constexpr int qtDefaultLineLimit = 32767;

class TextLengthGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
                textlength::takeWholeText(edit);
                longline::attach(edit);
            }
        // Returning false lets the polish go on normally; the filter only adds to it.
        return false;
    }
};

} // namespace

namespace textlength {

void takeWholeText(QLineEdit *edit)
{
    if (edit && edit->maxLength() == qtDefaultLineLimit)
        edit->setMaxLength(unlimited);
}

void installGuard(QCoreApplication *app)
{
    // installedOn stops a second filter from being added to the same application; a new
    // application gets its own filter.
    static QObject *installedOn = nullptr;
    if (!app || installedOn == app)
        return;
    installedOn = app;
    app->installEventFilter(new TextLengthGuard(app));
}

} // namespace textlength
