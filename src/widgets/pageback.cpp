#include "widgets/pageback.h"

#include "widgets/dialogframe.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

constexpr const char *pageBackName = "pageBackKeys";

// The back action of a page, a child of the page.
class PageBackKeys : public QObject {
public:
    PageBackKeys(QWidget *page, std::function<void()> back) : QObject(page), m_back(std::move(back))
    {
        setObjectName(QString::fromLatin1(pageBackName));
    }
    void run() const
    {
        const std::function<void()> back = m_back; // it may delete the page
        if (back)
            back();
    }

private:
    std::function<void()> m_back;
};

bool isBackKey(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        return mods == Qt::NoModifier;
    case Qt::Key_Left:
        return mods == Qt::AltModifier;
    case Qt::Key_Back:
        return true;
    default:
        return false;
    }
}

// Whether a text input would use the key: Escape and Backspace always; Alt+Left only where the
// platform moves the caret by words with it.
bool editsText(const QKeyEvent *key)
{
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Backspace)
        return true;
    return key->matches(QKeySequence::MoveToPreviousWord) || key->matches(QKeySequence::SelectPreviousWord);
}

// Watches every key press of the application for the pages that have back keys.
class BackKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isBackKey(key) || QApplication::activePopupWidget())
            return false;
        QWidget *focus = QApplication::focusWidget();
        // Only the press as it reaches the focused control, once.
        if (!focus || watched != focus || (pageback::isTextInput(focus) && editsText(key)))
            return false;
        // A dialog laid over the page inside its window keeps its keys: Escape closes the dialog
        // (or what is open inside it), never the page behind.
        const QWidget *overlay = dialogkeyboard::topmost(focus->window());
        for (QWidget *w = focus; w; w = w->parentWidget()) {
            auto *keys = w->findChild<PageBackKeys *>(QString::fromLatin1(pageBackName), Qt::FindDirectChildrenOnly);
            if (keys) {
                if (key->isAutoRepeat())
                    return true;
                keys->run();
                return true;
            }
            if (w->isWindow() || w == overlay || qobject_cast<QDialog *>(w))
                break;
        }
        return false;
    }
};

void installFilter()
{
    static QPointer<BackKeyFilter> filter;
    if (filter || !qApp)
        return;
    filter = new BackKeyFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace

namespace pageback {

bool isTextInput(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return !e->isReadOnly();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return !e->isReadOnly();
    if (auto *e = qobject_cast<const QTextEdit *>(w))
        return !e->isReadOnly();
    if (qobject_cast<const QAbstractSpinBox *>(w))
        return true;
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->isEditable();
    return false;
}

void install(QWidget *page, std::function<void()> back)
{
    if (!page)
        return;
    installFilter();
    delete page->findChild<PageBackKeys *>(QString::fromLatin1(pageBackName), Qt::FindDirectChildrenOnly);
    new PageBackKeys(page, std::move(back));
}

void install(QWidget *page, QAbstractButton *backButton)
{
    QPointer<QAbstractButton> button(backButton);
    install(page, [button] {
        if (button && button->isVisible() && button->isEnabled())
            button->click();
    });
}

} // namespace pageback
