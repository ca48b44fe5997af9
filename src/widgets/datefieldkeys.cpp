/*
 * Adds typed-day keys and screen-reader support to a custom-drawn date field without subclassing
 * it. install() attaches a DateFieldKeys event filter as a named child of the field. The filter
 * claims the keys that open, clear and type a day, and keeps the partly typed text. It then takes
 * that text through readDay() and the range check, or marks it refused. The Keys callbacks link
 * the filter to the field for opening the calendar, reporting the range and shown day, setting or
 * clearing the day, and signalling typing changes. DateFieldAccessible, from a factory registered
 * on the first install, reads its value and actions from the same filter.
 */
#include "widgets/datefieldkeys.h"

#include "core/controls/focusring.h"
#include "core/theme/appcolors.h"
#include "platform/iso8601.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QWidget>

namespace {

// Object name under which the filter is found again through findChild.
constexpr const char *keysName = "dateFieldKeys";
// The longest day text: "31/12/2100" or "2100-12-31".
constexpr int longestDay = 10;

class DateFieldKeys : public QObject {
public:
    // Parented to the field, so the filter is destroyed with it.
    DateFieldKeys(QWidget *field, datefieldkeys::Keys keys) : QObject(field), m_field(field), m_keys(std::move(keys))
    {
        setObjectName(QString::fromLatin1(keysName));
        field->installEventFilter(this);
    }

    static DateFieldKeys *of(const QWidget *field)
    {
        return field ? field->findChild<DateFieldKeys *>(QString::fromLatin1(keysName), Qt::FindDirectChildrenOnly)
                     : nullptr;
    }

    const std::optional<QString> &typed() const { return m_typed; }
    bool refused() const { return m_refused; }
    // While typing, the typed text; otherwise the shown day's text, or empty without a shown
    // callback.
    QString value() const
    {
        if (m_typed)
            return *m_typed;
        return m_keys.shown ? m_keys.shown() : QString();
    }
    // Whether the field can be emptied now (it can be, and it shows a day).
    bool canClear() const { return m_keys.clear && m_keys.shown && !m_keys.shown().isEmpty(); }
    // Drops any typed text first, then empties the day only if that is allowed.
    void clear()
    {
        if (m_typed)
            drop();
        if (canClear())
            m_keys.clear();
    }
    void open()
    {
        // A day being typed is taken (or dropped) before the calendar opens, at that day.
        if (m_typed && !take())
            drop();
        if (m_keys.open)
            m_keys.open();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the field's own events are handled; all others pass through.
        if (watched != m_field)
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // The keys of the field are its own, not a shortcut's of the window.
            auto *key = static_cast<QKeyEvent *>(event);
            if (handles(key)) {
                event->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent *>(event));
        case QEvent::FocusOut:
            // Leaving the field takes the typed day, or gives the shown one back.
            if (m_typed && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && !take())
                drop();
            return false;
        default:
            return false;
        }
    }

private:
    // Space, Return, Enter and F4 open only with no modifier, and Down only with Alt. The keypad
    // modifier is masked out, so keypad Enter counts as Enter.
    static bool opens(const QKeyEvent *key)
    {
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        switch (key->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F4:
            return mods == Qt::NoModifier;
        case Qt::Key_Down:
            return mods == Qt::AltModifier;
        default:
            return false;
        }
    }
    static bool isDayCharacter(QChar c) { return c.isDigit() || c == u'/' || c == u'.' || c == u'-'; }
    // One day character with no Ctrl, Alt or Meta. Shift is allowed, so layouts that need it can
    // still type separators.
    static bool typesDay(const QKeyEvent *key)
    {
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = key->text();
        return text.size() == 1 && isDayCharacter(text.at(0));
    }
    // Typing can start only with a digit; separators count only once typing has begun. While
    // typing, Escape and Backspace belong to the field. Otherwise Delete and Backspace clear the
    // day only when a clear callback exists.
    bool handles(const QKeyEvent *key) const
    {
        const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
        if (opens(key) || (typesDay(key) && (m_typed || key->text().at(0).isDigit())))
            return true;
        if (m_typed)
            return plain && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Backspace);
        return plain && m_keys.clear && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace);
    }

    bool keyPress(QKeyEvent *key)
    {
        if (!handles(key))
            return false;
        key->accept();
        // Holding an open key does not open the calendar again on every repeat.
        if (key->isAutoRepeat() && opens(key))
            return true;
        if (m_typed)
            typing(key);
        else if (opens(key))
            open();
        else if (typesDay(key))
            setTyped(key->text());
        else
            clear();
        return true;
    }

    void typing(QKeyEvent *key)
    {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!(key->modifiers() & Qt::AltModifier))
                (void)take();
            return;
        case Qt::Key_Escape:
            drop();
            return;
        case Qt::Key_Backspace:
            // Backspace on the last character ends typing, and the shown day comes back.
            if (m_typed->size() <= 1)
                drop();
            else
                setTyped(m_typed->chopped(1));
            return;
        case Qt::Key_Space:
            return; // no part of a day
        default:
            break;
        }
        // Return, Enter and Space were handled above, so only F4 and Alt+Down reach this point;
        // open() takes the typed day first.
        if (opens(key))
            open();
        else if (typesDay(key) && m_typed->size() < longestDay)
            setTyped(*m_typed + key->text());
    }

    // Any change to the typed text clears the refused mark.
    void setTyped(std::optional<QString> text)
    {
        m_typed = std::move(text);
        m_refused = false;
        changed();
    }
    void drop() { setTyped(std::nullopt); }
    // Takes the typed day when the calendar offers it; otherwise marks it refused.
    bool take()
    {
        // An invalid bound leaves that end open, and without a range callback every valid day
        // passes. Example: with range 2020-01-01 to 2020-12-31, "2021-01-05" is refused and stays
        // as typed text, drawn in red by shownDay().
        const std::optional<QDate> day = datefieldkeys::readDay(m_typed.value_or(QString()));
        const auto [first, last] = m_keys.range ? m_keys.range() : std::pair<QDate, QDate>();
        if (!day || (first.isValid() && *day < first) || (last.isValid() && *day > last)) {
            m_refused = true;
            changed();
            return false;
        }
        // Typing ends before the take callback runs, so the field repaints with the new day rather
        // than the typed text.
        m_typed.reset();
        m_refused = false;
        if (m_keys.take)
            m_keys.take(*day);
        changed();
        return true;
    }
    void changed()
    {
        if (m_keys.typingChanged)
            m_keys.typingChanged();
        m_field->update();
        // The value-change event is built only while an accessibility client is active.
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent event(m_field, value());
            QAccessible::updateAccessibility(&event);
        }
    }

    QWidget *m_field;
    datefieldkeys::Keys m_keys;
    std::optional<QString> m_typed;
    bool m_refused = false;
};

// One name, used both to list the action and to recognise it in doAction().
constexpr const char *clearActionName = "Clear";

// A date field to screen readers: a drop-down named by its caption, the day as its value. What it
// draws inside (the day's text, the calendar icon, the clear mark) is its own look, no child of
// its own: the clear mark is its "Clear" action.
class DateFieldAccessible : public QAccessibleWidget {
public:
    explicit DateFieldAccessible(QWidget *field) : QAccessibleWidget(field, QAccessible::ComboBox) {}

    // The field reports no children, so its drawn parts never appear as separate objects.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            if (DateFieldKeys *keys = DateFieldKeys::of(widget()))
                return keys->value();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        QStringList names{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()};
        // "Clear" is offered only while the field shows a day and can be emptied.
        if (DateFieldKeys *keys = DateFieldKeys::of(widget()); keys && keys->canClear())
            names.append(QString::fromLatin1(clearActionName));
        return names;
    }
    void doAction(const QString &name) override
    {
        DateFieldKeys *keys = DateFieldKeys::of(widget());
        if (!keys)
            return;
        // Press and show-menu both open the calendar, through the same path as the keys.
        if (name == QAccessibleActionInterface::pressAction() || name == QAccessibleActionInterface::showMenuAction())
            keys->open();
        else if (name == QLatin1String(clearActionName))
            keys->clear();
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == QAccessibleActionInterface::showMenuAction())
            return {QStringLiteral("Alt+Down")};
        if (name == QLatin1String(clearActionName))
            return {QStringLiteral("Delete")};
        return {};
    }
};

QAccessibleInterface *dateFieldFactory(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    // Returns null for widgets without keys, so other factories or the default handle them.
    return w && DateFieldKeys::of(w) ? new DateFieldAccessible(w) : nullptr;
}

} // namespace

namespace datefieldkeys {

void install(QWidget *field, Keys keys)
{
    // A null field, or one that already has keys, is ignored, so a second install keeps the first
    // Keys.
    if (!field || DateFieldKeys::of(field))
        return;
    // The factory is registered once per process through this static flag.
    static bool factory = false;
    if (!factory) {
        factory = true;
        QAccessible::installFactory(dateFieldFactory);
    }
    field->setFocusPolicy(Qt::StrongFocus);
    field->setProperty(FocusRing::ownFocusProperty, true);
    // Input methods are turned off, so typed characters arrive as plain key presses for the
    // filter.
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    new DateFieldKeys(field, std::move(keys));
    // An interface Qt made before the keys existed (a change of the name reads one, even with no
    // screen reader listening) gives way to the date field's.
    QAccessibleInterface *known = QAccessible::queryAccessibleInterface(field);
    if (known && !dynamic_cast<DateFieldAccessible *>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

// Adapts an optional day getter and setter to Keys: take sets the day, clear sets nullopt, and
// shown formats the day with iso8601::dayText or gives empty text.
Keys optionalDayKeys(std::function<void()> open, std::function<std::pair<QDate, QDate>()> range,
                     std::function<std::optional<QDate>()> day, std::function<void(std::optional<QDate>)> setDay,
                     std::function<void()> typingChanged)
{
    Keys keys;
    keys.open = std::move(open);
    keys.range = std::move(range);
    keys.take = [setDay](const QDate &d) { setDay(d); };
    keys.clear = [setDay] { setDay(std::nullopt); };
    keys.shown = [day = std::move(day)] {
        const std::optional<QDate> d = day();
        return d ? iso8601::dayText(*d) : QString();
    };
    keys.typingChanged = std::move(typingChanged);
    return keys;
}

// Precedence is typed text (red accent when refused, white otherwise), then the set day in white,
// then the placeholder in 54 % white.
ShownDay shownDay(const QWidget *field, const std::optional<QDate> &day, const QString &placeholder)
{
    if (const std::optional<QString> t = typed(field))
        return {*t, typedIsRefused(field) ? AppColors::redAccent() : AppColors::white()};
    if (day)
        return {iso8601::dayText(*day), AppColors::white()};
    return {placeholder, AppColors::white(0.54)};
}

std::optional<QString> typed(const QWidget *field)
{
    const DateFieldKeys *keys = DateFieldKeys::of(field);
    return keys ? keys->typed() : std::nullopt;
}

bool typedIsRefused(const QWidget *field)
{
    const DateFieldKeys *keys = DateFieldKeys::of(field);
    // The refused mark counts only while text is being typed.
    return keys && keys->typed() && keys->refused();
}

// The day-first form needs the same separator twice (the \2 backreference): "5/3/2024" reads as 5
// March 2024, while "5/3-2024" does not match. The year-first form takes dashes only. A match that
// forms no real date, such as 31/02/2024, gives nullopt.
std::optional<QDate> readDay(const QString &text)
{
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QString t = text.trimmed();
    QDate day;
    if (const QRegularExpressionMatch m = dayFirst.match(t); m.hasMatch())
        day = QDate(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(1).toInt());
    else if (const QRegularExpressionMatch y = yearFirst.match(t); y.hasMatch())
        day = QDate(y.captured(1).toInt(), y.captured(2).toInt(), y.captured(3).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

} // namespace datefieldkeys
