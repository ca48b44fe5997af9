/*
 * Implements the widgets of the quote forms. QuoteNumberFilter strips disallowed characters and
 * moves the cursor to match, and QuoteTextField wraps a RecordTextField and adds that filter when
 * numeric. QuoteDropdown keeps its own m_value, which only setValue or the user's activated pick
 * change, apart from the combo's shown index. QuoteValidUntil holds a loaded instant or a picked
 * day, with a picked day taking precedence. QuoteValidUntilField shows it, sends mouse releases
 * through its event filter and keys through datefieldkeys to openPicker, setValue or a clear, and
 * calls refresh after each change to redraw the text and the clear icon.
 */
#include "screens/quotes/quotefields.h"

#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/theme/appcolors.h"
#include "platform/async.h"
#include "widgets/calendardialog.h"
#include "widgets/datefieldkeys.h"
#include "widgets/elidingcombobox.h"
#include "widgets/floatinglabelfield.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The days the validity calendar offers (and so the days that may be typed).
const QDate validUntilFirst(2000, 1, 1);
// The same bounds go both to the calendar dialog and to the typed-day keys, so typing and picking
// accept the same days.
const QDate validUntilLast(2100, 1, 1);

// Plain-text format makes characters such as "<" or "&" in a caption show as written.
QLabel *quoteFieldCaption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(13);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.54))));
    return l;
}

bool quoteNumberChar(QChar c) { return (c >= u'0' && c <= u'9') || c == u'.' || c == u','; }

} // namespace

// Copies only the allowed characters. Each character dropped before the cursor moves the cursor
// back by one: "1a2" with the cursor at 2, after the "a", becomes "12" with the cursor at 1, still
// between "1" and "2".
QValidator::State QuoteNumberFilter::validate(QString &input, int &pos) const
{
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (quoteNumberChar(input[i]))
            kept.append(input[i]);
        else if (i < pos)
            --newPos;
    }
    input = kept;
    // The clamp keeps the cursor inside the shortened text.
    pos = std::clamp(newPos, 0, int(kept.size()));
    // The input is already cleaned, so it is always reported as Acceptable and no keystroke is
    // rejected outright.
    return Acceptable;
}

QuoteTextField::QuoteTextField(const QString &label, int lines, bool numeric, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    m_field = new RecordTextField(label, lines, RecordTextField::Kind::Text, this);
    column->addWidget(m_field);
    // The filter is attached only when the field has a line edit; a multi-line field gets no
    // filter even when numeric is set.
    if (numeric && m_field->lineEdit()) {
        m_field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        m_field->lineEdit()->setValidator(new QuoteNumberFilter(m_field->lineEdit()));
    }
}

QString QuoteTextField::label() const { return m_field->label(); }
QString QuoteTextField::text() const { return m_field->text(); }
void QuoteTextField::setText(const QString &text) { m_field->setText(text); }
QWidget *QuoteTextField::editor() const { return m_field->editor(); }

QuoteDropdown::QuoteDropdown(const QString &caption, QList<QuoteChoice> choices, bool captionAbove, QWidget *parent)
    : QWidget(parent), m_choices(std::move(choices))
{
    m_caption = quoteFieldCaption(caption, this);
    m_combo = new ElidingComboBox();
    m_combo->setObjectName(QStringLiteral("quoteDropdown"));
    // The accessible name drops one trailing colon, so "Type:" is read as "Type".
    m_combo->setAccessibleName(caption.endsWith(u':') ? caption.chopped(1) : caption);
    QFont f = m_combo->font();
    f.setPixelSize(13);
    m_combo->setFont(f);
    // Each item's data is the choice's value, which is what setValue looks up with findData.
    for (const auto &c : m_choices)
        m_combo->addItem(c.label, c.value);
    // With the caption above, the combo sits in an input frame; otherwise caption and combo share
    // one row with a transparent combo, which is the form the new-quote dialog asks for.
    if (captionAbove) {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 12);
        column->setSpacing(6);
        m_caption->setContentsMargins(2, 0, 0, 0);
        column->addWidget(m_caption);
        auto *frame = new InputFrame(m_combo, inputdecoration::appInputDecoration(), this);
        m_combo->dress(AppColors::white(0.62), AppColors::inputFill);
        column->addWidget(frame);
    } else {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(m_caption);
        m_combo->dress(QColor(Qt::white), AppColors::surfaceAlt,
                       QStringLiteral(" QComboBox { background: transparent; border: none; }"));
        row->addWidget(m_combo);
    }
    // The first choice is the starting value, so a form submitted without a pick still sends one;
    // with no choices the value stays an empty string.
    if (!m_choices.isEmpty())
        m_value = m_choices.first().value;
    // activated fires only for user picks, not for setCurrentIndex, so setValue never stores a
    // second time or emits picked; an index outside m_choices is ignored.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_choices.size())
            return;
        m_value = m_choices[index].value;
        Q_EMIT picked(m_value);
    });
}

// The value is stored even when it matches no choice: setValue("X") keeps "X" as value() while the
// combo falls back to showing the first choice.
void QuoteDropdown::setValue(const QString &value)
{
    m_value = value;
    const int index = m_combo->findData(value);
    m_combo->setCurrentIndex(index >= 0 ? index : 0);
}

QString QuoteDropdown::caption() const { return m_caption->text(); }

QDate QuoteValidUntil::day() const
{
    // A picked day takes precedence over the loaded instant; with neither set, the result is an
    // invalid QDate.
    if (picked)
        return *picked;
    if (loaded)
        return iso8601::calendarDate(*loaded);
    return {};
}

Json QuoteValidUntil::toJson() const
{
    // A picked day is written as a local-time string, a loaded instant is written back in its
    // stored form, and no value gives JSON null.
    if (picked)
        return json::str(iso8601::toLocalString(*picked));
    if (loaded)
        return json::str(iso8601::toStoredString(*loaded));
    return nullptr;
}

QuoteValidUntilField::QuoteValidUntilField(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(6);
    column->addWidget(quoteFieldCaption(QStringLiteral("Valid Until"), this));
    auto *inner = new QWidget();
    // The inner widget is the one that holds the keyboard focus and receives the date keys
    // installed below.
    m_input = inner;
    inner->setObjectName(QStringLiteral("validUntilInput"));
    inner->setAccessibleName(QStringLiteral("Valid Until"));
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_text = new QLabel(inner);
    m_text->setTextFormat(Qt::PlainText);
    QFont f = m_text->font();
    f.setPixelSize(14);
    m_text->setFont(f);
    row->addWidget(m_text, 1);
    m_clear = new IconView(QStringLiteral("clear"), AppColors::white(0.54), 16, inner);
    m_clear->setObjectName(QStringLiteral("validUntilClear"));
    m_clear->setCursor(Qt::PointingHandCursor);
    // Every part of the box is watched, so a release anywhere on it reaches eventFilter: on the
    // clear icon it clears, anywhere else it opens the calendar.
    m_clear->installEventFilter(this);
    row->addWidget(m_clear);
    m_calendar = new IconView(QStringLiteral("calendar_today"), AppColors::white(0.54), 16, inner);
    row->addWidget(m_calendar);
    m_box = new InputFrame(inner, inputdecoration::appInputDecoration(), this);
    m_box->setObjectName(QStringLiteral("validUntilBox"));
    m_box->setCursor(Qt::PointingHandCursor);
    m_box->installEventFilter(this);
    inner->installEventFilter(this);
    m_text->installEventFilter(this);
    m_calendar->installEventFilter(this);
    column->addWidget(m_box);
    // The callbacks give datefieldkeys the picker, the allowed range, the current day (nullopt
    // when unset) and a setter for typed days; the last callback lets it request a redraw while a
    // day is being typed.
    datefieldkeys::Keys keys = datefieldkeys::optionalDayKeys(
        [this] { openPicker(); }, [] { return std::pair(validUntilFirst, validUntilLast); },
        [this] { return m_value.isSet() ? std::optional(m_value.day()) : std::nullopt; },
        [this](std::optional<QDate> day) {
            // A typed day replaces the whole value as a picked day, dropping any loaded instant;
            // nullopt, as from Delete, leaves nothing set.
            QuoteValidUntil typed;
            typed.picked = day;
            setValue(typed);
        },
        [this] { refresh(); });
    datefieldkeys::install(m_input, std::move(keys));
    refresh();
}

void QuoteValidUntilField::setValue(QuoteValidUntil value)
{
    m_value = std::move(value);
    refresh();
}

QString QuoteValidUntilField::shownText() const { return m_text->text(); }

void QuoteValidUntilField::refresh()
{
    const bool set = m_value.isSet();
    // A day being typed shows in the day's place.
    const datefieldkeys::ShownDay shown =
        datefieldkeys::shownDay(m_input, set ? std::optional(m_value.day()) : std::nullopt, QStringLiteral("Not set"));
    m_text->setText(shown.text);
    m_text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(shown.color)));
    // The clear icon appears only while a date is set, so there is no clear action on "Not set".
    m_clear->setVisible(set);
}

bool QuoteValidUntilField::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release acts, and it is consumed by returning true; every other event
    // goes on to QWidget as usual.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            if (watched == m_clear) {
                // Resetting the whole value drops both the loaded instant and the picked day.
                m_value = {};
                refresh();
            } else {
                openPicker();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QuoteValidUntilField::openPicker()
{
    QPointer<QuoteValidUntilField> self(this);
    // The calendar opens on the current day when one is set, and otherwise with no day chosen.
    std::optional<QDate> initial;
    if (m_value.isSet())
        initial = m_value.day();
    async::spawn([self, initial]() -> QCoro::Task<> {
        QCoro::Task<std::optional<QDate>> picking =
            CalendarDialog::pick(self.data(), initial, validUntilFirst, validUntilLast);
        const std::optional<QDate> day = co_await std::move(picking);
        // A dismissed calendar returns nullopt and leaves the value unchanged; a destroyed field
        // is not touched.
        if (!self || !day)
            co_return;
        QuoteValidUntil picked;
        picked.picked = *day;
        self->setValue(picked);
    });
}
