/*
 * Shared pieces of the record forms: a record dropdown fed from the tenant or user providers, the
 * save flow of SavingFormDialog, small layout helpers, a calendar picker and a date field button.
 * RecordChoiceDropdown moves between loading, error and data phases. Each phase change rebuilds
 * the combo with the none entry at index 0 and the choices after it, then sync re-selects the held
 * id. SavingFormDialog's footer wires the save button to submit. runSave awaits a request, then
 * closes the dialog or shows an error bar, and runToAnswer shows the dialog, reads its answer and
 * schedules its deletion. DateFieldButton paints its caption, value and icons, and datefieldkeys
 * handles its keyboard input.
 */
#include "screens/projects/recordforms.h"

#include "core/controls/applabel.h"
#include "core/controls/appprimarybutton.h"
#include "core/controls/messagebar.h"
#include "core/controls/inputdecoration.h"
#include "core/providers/ticket_providers.h"
#include "core/providers/user_providers.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/errors.h"
#include "widgets/calendardialog.h"
#include "widgets/datefieldkeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include "widgets/plaintooltip.h"

using namespace Qt::StringLiterals;

// The loading bar, error label and framed combo are all created here. showPhase at the end decides
// which of them is visible.
RecordChoiceDropdown::RecordChoiceDropdown(Look look, QWidget *parent) : QWidget(parent), m_look(std::move(look))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_loading = new ThinProgressBar(this);
    m_loading->setObjectName(u"choicesLoading"_s);
    m_error = tickets::makeErrorLabel(m_look.errorText, this);
    m_error->setObjectName(u"choicesError"_s);
    QFont ef = m_error->font();
    ef.setPixelSize(12);
    m_error->setFont(ef);

    m_combo = new ElidingComboBox;
    m_combo->setObjectName(u"choiceCombo"_s);
    // The combo asks only for a minimum of eight characters and expands horizontally, so its width
    // is not driven by its longest choice.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f;
    f.setPixelSize(13);
    m_combo->setFont(f);
    m_combo->dress(AppColors::white(0.87), AppColors::inputFill);
    m_frame = new InputFrame(m_combo, inputdecoration::appInputDecoration(m_look.hint), this);

    column->addWidget(m_loading);
    column->addWidget(m_error);
    column->addWidget(m_frame);

    connect(m_combo, &QComboBox::activated, this, [this](int index) { choose(index); });
    showPhase();
}

RecordChoiceDropdown *RecordChoiceDropdown::tenants(state::Container &c, Look look, QWidget *parent)
{
    auto *d = new RecordChoiceDropdown(std::move(look), parent);
    c.watch(tenantsProvider, d, [d](const state::AsyncValue<TenantOptionList> &v) {
        // A value without an error becomes the choices. Any error switches to the error phase,
        // even when an older value is still present, and anything else counts as loading.
        if (const TenantOptionList *list = v.valueOrNull(); list && !v.hasError()) {
            QList<Choice> choices;
            for (const TenantOption &o : *list)
                choices.append({o.id, o.label});
            d->setChoices(choices);
        } else if (v.hasError()) {
            d->setError();
        } else {
            d->setLoading();
        }
    });
    return d;
}

RecordChoiceDropdown *RecordChoiceDropdown::users(state::Container &c, Look look, bool staffOnly, QWidget *parent)
{
    auto *d = new RecordChoiceDropdown(std::move(look), parent);
    c.watch(usersProvider(QString()), d, [d, staffOnly](const state::AsyncValue<UserList> &v) {
        if (const UserList *list = v.valueOrNull(); list && !v.hasError()) {
            QList<Choice> choices;
            for (const User &u : *list)
                if (!staffOnly || u.isAdmin())
                    choices.append({u.id, u.displayName()});
            d->setChoices(choices);
        } else if (v.hasError()) {
            d->setError();
        } else {
            d->setLoading();
        }
    });
    return d;
}

void RecordChoiceDropdown::setLoading()
{
    m_phase = Phase::Loading;
    m_choices.clear();
    showPhase();
}

void RecordChoiceDropdown::setError()
{
    m_phase = Phase::Error;
    m_choices.clear();
    showPhase();
}

void RecordChoiceDropdown::setChoices(const QList<Choice> &choices)
{
    m_phase = Phase::Data;
    m_choices = choices;
    showPhase();
}

void RecordChoiceDropdown::showPhase()
{
    // With plainWhilePending, the combo frame shows in every phase and the loading bar and error
    // label never appear. Otherwise the frame shows only in the Data phase.
    const bool plain = m_look.plainWhilePending || m_phase == Phase::Data;
    m_loading->setVisible(!plain && m_phase == Phase::Loading);
    m_error->setVisible(!plain && m_phase == Phase::Error);
    m_frame->setVisible(plain);
    // Rebuild rule: index 0 is always noneLabel with no item data, and each choice from index 1 on
    // carries its id as data.
    m_combo->clear();
    m_combo->addItem(m_look.noneLabel);
    // The none entry is greyed only when the combo's model is a QStandardItemModel.
    if (auto *model = qobject_cast<QStandardItemModel *>(m_combo->model()))
        model->item(0)->setForeground(AppColors::white(0.54));
    for (const Choice &c : std::as_const(m_choices))
        m_combo->addItem(c.second, QVariant::fromValue(c.first));
    // clear() reset the current index, so sync re-selects the held id. contentChanged is emitted
    // on every phase change, including loading and error.
    sync();
    Q_EMIT contentChanged();
}

void RecordChoiceDropdown::setValue(std::optional<qint64> id)
{
    // Setting the value from code does not emit changed; only choose, reached by the user
    // activating an item, does.
    m_value = id;
    sync();
}

void RecordChoiceDropdown::sync()
{
    int index = 0;
    if (m_value)
        index = std::max(0, m_combo->findData(QVariant::fromValue(*m_value)));
    if (m_combo->currentIndex() != index)
        m_combo->setCurrentIndex(index);
    QPalette pal = m_combo->palette();
    // The none entry is drawn in the dim colour and a real choice in the brighter one, for both
    // text roles.
    pal.setColor(QPalette::Text, index == 0 ? AppColors::white(0.54) : AppColors::white(0.87));
    pal.setColor(QPalette::ButtonText, index == 0 ? AppColors::white(0.54) : AppColors::white(0.87));
    m_combo->setPalette(pal);
    m_combo->setToolTip(plaintooltip::plainToolTip(m_combo->currentText()));
}

QString RecordChoiceDropdown::shownText() const { return m_combo->currentText(); }

void RecordChoiceDropdown::choose(int index)
{
    if (index < 0 || index >= m_combo->count())
        return;
    const QVariant id = m_combo->itemData(index);
    // Index 0 has no data, so choosing the none entry sets the value to nullopt and emits
    // changed(nullopt).
    m_value = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    sync();
    Q_EMIT changed(m_value);
}

void SavingFormDialog::addFooter(const QString &saveLabel)
{
    // The save button calls the virtual submit, so each subclass decides what a save sends.
    m_save = new AppPrimaryButton(saveLabel, [this] { submit(); });
    m_save->setObjectName(u"saveButton"_s);
    m_save->setRingColor(Qt::white);
    const projects::Footer footer = projects::footer(m_save);
    m_cancel = footer.cancel;
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The answer is set to false before rejecting, so runToAnswer reports no save after
        // Cancel.
        m_answer = false;
        done(QDialog::Rejected);
    });
    setFooter(footer.widget);
}

void SavingFormDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setLoading(saving);
}

QCoro::Task<std::optional<bool>> SavingFormDialog::runSave(std::function<QCoro::Task<>()> request)
{
    // The dialog can be destroyed while the request is awaited. self is checked afterwards, and
    // nullopt is returned without touching any member.
    QPointer<SavingFormDialog> self(this);
    std::optional<QString> failure;
    try {
        co_await request();
    } catch (...) {
        failure = errors::errorText(std::current_exception());
    }
    if (!self)
        co_return std::nullopt;
    // m_answer guards against a second close. If the dialog was already answered, a success does
    // not call done again and a failure shows no error bar, although the return value still
    // reports the outcome.
    if (!failure && !m_answer) {
        m_answer = true;
        done(QDialog::Accepted);
    } else if (failure && !m_answer) {
        // The error bar is shown over the parent widget when there is one, otherwise over the
        // dialog.
        MessageBar::showError(parentWidget() ? parentWidget() : this, u"Error: "_s + *failure);
    }
    co_return !failure;
}

QCoro::Task<bool> SavingFormDialog::runToAnswer(SavingFormDialog *form)
{
    // The dialog may be gone once DialogFrame::run returns. The answer is read only if it still
    // exists, with a missing answer counting as false, and it is then scheduled for deletion.
    QPointer<SavingFormDialog> dialog = form;
    QDialog *shown = dialog.data();
    co_await DialogFrame::run(shown);
    bool saved = false;
    if (dialog) {
        saved = dialog->answer().value_or(false);
        dialog->deleteLater();
    }
    co_return saved;
}

namespace projects {

AppTextField *field(const QString &label, int maxLines, std::optional<InputKind> kind)
{
    AppTextFieldOptions o;
    o.hint = label;
    o.maxLines = maxLines;
    o.keyboardType = kind;
    auto *f = new AppTextField(o);
    f->setAccessibleName(label);
    return f;
}

QWidget *floating(AppTextField *field)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(3);
    auto *cap = new QLabel(field->hint());
    cap->setTextFormat(Qt::PlainText);
    QFont f = cap->font();
    f.setPixelSize(11);
    cap->setFont(f);
    cap->setStyleSheet(u"color: %1; background: transparent;"_s.arg(AppColors::css(AppColors::white(0.54))));
    QSizePolicy keep = cap->sizePolicy();
    // Retaining the caption's size while it is hidden keeps the field from shifting when the
    // caption appears with the first character.
    keep.setRetainSizeWhenHidden(true);
    cap->setSizePolicy(keep);
    cap->setVisible(!field->text().isEmpty());
    QObject::connect(field, &AppTextField::textChanged, cap, [cap, field] { cap->setVisible(!field->text().isEmpty()); });
    col->addWidget(cap);
    col->addWidget(field);
    return w;
}

Footer footer(QWidget *confirm)
{
    auto *widget = new QWidget;
    auto *actions = new QHBoxLayout(widget);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(12);
    actions->addStretch(1);
    auto *cancel = new QPushButton(u"Cancel"_s);
    cancel->setObjectName(u"cancelButton"_s);
    cancel->setProperty("variant", u"text"_s);
    // Turning auto-default off keeps the dialog's default-button handling from picking Cancel when
    // Enter is pressed.
    cancel->setAutoDefault(false);
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    return {widget, cancel};
}

QLabel *caption(const QString &text)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(13);
    l->setFont(f);
    l->setStyleSheet(u"color: %1; background: transparent;"_s.arg(AppColors::css(AppColors::white(0.54))));
    return l;
}

QWidget *labeled(const QString &text, QWidget *control)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    col->addWidget(caption(text));
    col->addWidget(control);
    applabel::nameField(control, text);
    return w;
}

QCoro::Task<> runDialog(QDialog *dialog) { co_await DialogFrame::run(dialog); }

QCoro::Task<std::optional<QDate>> pickDay(QWidget *anchor, QDate initial, QDate first, QDate last)
{
    // The one calendar dialog of the client: its month bar, weekends and arrows read on any accent.
    return CalendarDialog::pick(anchor, initial, first, last);
}

} // namespace projects

// ---- date field ------------------------------------------------------------------------------

DateFieldButton::DateFieldButton(QString caption, bool clearable, QWidget *parent)
    : QWidget(parent), m_caption(std::move(caption)), m_clearable(clearable)
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(52);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_caption);
}

void DateFieldButton::setDays(std::function<std::pair<QDate, QDate>()> range, std::function<void(const QDate &)> take)
{
    datefieldkeys::Keys keys;
    // The keyboard open action emits pressed, the same signal a click gives.
    keys.open = [this] { Q_EMIT pressed(); };
    keys.range = std::move(range);
    keys.take = std::move(take);
    if (m_clearable)
        keys.clear = [this] {
            // The clear key emits cleared only when a value is shown.
            if (!m_text.isEmpty())
                Q_EMIT cleared();
        };
    keys.shown = [this] { return m_text; };
    datefieldkeys::install(this, std::move(keys));
}

void DateFieldButton::setText(const QString &text)
{
    m_text = text;
    update();
}

QRect DateFieldButton::clearRect() const
{
    if (!m_clearable || m_text.isEmpty())
        return {};
    // Returns a null rect when the field cannot be cleared or holds no value, and painting and
    // clicks treat that as no button. With a trailing calendar icon at width - 34, the clear
    // button sits further left at width - 64.
    return QRect(m_iconLeading ? width() - 38 : width() - 64, (height() - 24) / 2, 24, 24);
}

void DateFieldButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::inputFill);
    const bool focus = hasFocus();
    p.setPen(QPen(focus ? AppColors::primary : AppColors::border, focus ? 1.5 : 1.0));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    QFont cf = font();
    cf.setPixelSize(11);
    QFont vf = font();
    vf.setPixelSize(14);
    const int left = m_iconLeading ? 14 + 20 + 10 : 14;
    // The text ends 4 px before the clear button when there is one. Otherwise it stops at a 14 px
    // margin when the icon is leading, or 40 px before the edge to clear the trailing calendar
    // icon.
    const int right = !clearRect().isNull() ? clearRect().left() - 4 : m_iconLeading ? width() - 14 : width() - 40;
    // A day being typed shows in the value's place, red while refused.
    const std::optional<QString> typed = datefieldkeys::typed(this);
    const QString text = typed.value_or(m_text);
    // With no text, the caption is drawn alone as a centred placeholder. With text, the caption
    // shrinks to 11 px at the top and the value is drawn below it.
    if (text.isEmpty()) {
        p.setFont(QFont(vf));
        p.setPen(AppColors::white(0.54));
        p.drawText(QRect(left, 0, right - left, height()), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
    } else {
        p.setFont(cf);
        p.setPen(AppColors::white(0.54));
        p.drawText(QRect(left, 6, right - left, 16), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
        p.setFont(vf);
        p.setPen(datefieldkeys::typedIsRefused(this) ? AppColors::redAccent() : QColor(Qt::white));
        p.drawText(QRect(left, 22, right - left, 22), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    if (!clearRect().isNull())
        Icons::paint(p, QRectF(clearRect()).adjusted(3, 3, -3, -3), u"close"_s, AppColors::white(0.6));
    Icons::paint(p, iconRect(), u"calendar_today"_s, AppColors::white(0.6));
}

void DateFieldButton::setIconLeading(bool leading)
{
    m_iconLeading = leading;
    update();
}

QRectF DateFieldButton::iconRect() const
{
    // The top is rounded so the 20 px calendar icon lands on whole pixels.
    const qreal top = std::round((height() - 20) / 2.0);
    return m_iconLeading ? QRectF(14, top, 20, 20) : QRectF(width() - 34, top, 20, 20);
}

void DateFieldButton::mouseReleaseEvent(QMouseEvent *e)
{
    // A release outside the widget is ignored, so dragging off cancels the press. A null clearRect
    // contains no point, so without a clear button every click emits pressed.
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return;
    if (clearRect().contains(e->position().toPoint()))
        Q_EMIT cleared();
    else
        Q_EMIT pressed();
}
