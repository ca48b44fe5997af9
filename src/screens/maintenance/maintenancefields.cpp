/*
 * Builds the shared widgets of the maintenance tabs and forms: the accent button, the centred
 * note, pull to refresh around a card list, the four-state list body, form text fields, picker
 * entry lists and the drop-down picker. ListBody keeps a loading view, an error holder, the empty
 * note and the pull-wrapped cards as pages of one QStackedLayout; each show method switches the
 * page and records a state name. MaintenancePicker keeps its entries and a stored value apart from
 * the combo box. setEntries and setCurrent both end in sync(), which maps the stored value to a
 * combo index, and only the combo's activated signal changes the stored value and emits picked.
 * setState chooses by visibility whether the progress bar, the failure text or the field shows.
 */
#include "screens/maintenance/maintenancefields.h"

#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "widgets/pulltorefresh.h"
#include "widgets/elidingcombobox.h"
#include "widgets/floatinglabelfield.h"
#include "widgets/recordformdialog.h"
#include "widgets/liststateviews.h"
#include "widgets/thinprogressbar.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

// Paints itself in three steps: the style draws the combo frame, then the shown text goes into the
// style's edit-field rectangle in white (white at 54 % when muted or disabled), then an
// expand_more icon goes near the right edge.
class MaintenanceCombo : public ElidingComboBox {
public:
    using ElidingComboBox::ElidingComboBox;
    // Set by MaintenancePicker::sync for a muted entry; read by paintEvent for the text colour and
    // by MaintenancePicker::shownMuted.
    bool muted = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        p.setPen(muted || !isEnabled() ? AppColors::white(0.54) : AppColors::white());
        p.setFont(font());
        p.drawText(field, Qt::AlignLeft | Qt::AlignVCenter, shownText());
        const int iconSize = 20;
        // The 20-pixel icon's left edge sits at width − 18, so it reaches 2 pixels past the right
        // edge, and it is centred vertically: a height of 40 puts its top at 10. Its opacity
        // follows only the enabled state (0.6 or 0.3), never the muted flag.
        Icons::paint(p, QRectF(width() - iconSize + 2, (height() - iconSize) / 2.0, iconSize, iconSize),
                     QStringLiteral("expand_more"), AppColors::white(isEnabled() ? 0.6 : 0.3));
    }
};

namespace maintenance {

QPushButton *accentButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setIcon(Icons::icon(QStringLiteral("add"), AppColors::onPrimary, 18));
    b->setIconSize(QSize(18, 18));
    b->setCursor(Qt::PointingHandCursor);
    // With auto-default off, focusing the button in a dialog does not make it the default button,
    // so Return does not press it.
    b->setAutoDefault(false);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; padding: 8px 14px;"
                                    " font-weight: 600; }")
                         .arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::onPrimary)));
    return b;
}

QLabel *centredNote(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Plain text, so the note's text is never read as rich-text markup.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPixelSize(14);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.54))));
    return l;
}

PullToRefresh *pullAround(QAbstractScrollArea *area, std::function<void()> onRefresh)
{
    auto *pull = new PullToRefresh(area);
    pull->setColor(AppColors::primary);
    pull->setBackgroundColor(AppColors::surface);
    // onRefresh is moved into the callback, so the caller's function object lives as long as the
    // pull widget holds the callback.
    pull->setOnRefresh([onRefresh = std::move(onRefresh)]() -> QCoro::Task<> {
        // The list reloads in place; the gesture ends at once.
        onRefresh();
        co_return;
    });
    return pull;
}

ListBody::ListBody(const QString &emptyText, const QString &emptyName, QAbstractScrollArea *cards,
                   std::function<void()> onRefresh, QWidget *parent)
    : QWidget(parent)
{
    // The first page added to a QStackedLayout becomes current, so the loading view shows until a
    // show method runs, while stateName() is still empty. The later show methods choose pages by
    // widget, so the order of the adds matters only for that first page.
    m_stack = new QStackedLayout(this);
    m_loading = new ListLoadingView(this);
    // The error view is rebuilt on each showError, so it lives inside this holder page with its
    // own margin-free column, and the page stays in the stack while its child is replaced.
    m_errorHolder = new QWidget(this);
    auto *errorColumn = new QVBoxLayout(m_errorHolder);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    m_empty = centredNote(emptyText, this);
    m_empty->setObjectName(emptyName);
    // The caller's card list is moved under this body before pull to refresh is built around it;
    // the pull widget, not the list, becomes the stack's page.
    cards->setParent(this);
    m_pull = pullAround(cards, std::move(onRefresh));
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_errorHolder);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_pull);
}

void ListBody::showLoading()
{
    m_stack->setCurrentWidget(m_loading);
    m_stateName = QStringLiteral("loading");
}

void ListBody::showError(const std::exception_ptr &error)
{
    // The previous error view is deleted first, so the holder only ever holds the newest one; on
    // the first error m_error is null and the delete does nothing.
    delete m_error;
    m_error = new ListErrorView(error, m_errorHolder);
    m_errorHolder->layout()->addWidget(m_error);
    m_stack->setCurrentWidget(m_errorHolder);
    m_stateName = QStringLiteral("error");
}

void ListBody::showEmpty()
{
    m_stack->setCurrentWidget(m_empty);
    m_stateName = QStringLiteral("empty");
}

void ListBody::showCards()
{
    m_stack->setCurrentWidget(m_pull);
    m_stateName = QStringLiteral("data");
}

// Empty until showError has run once. After that it keeps the last error's text even while another
// state is showing, because the other show methods leave m_error alone.
QString ListBody::errorText() const { return m_error ? m_error->text() : QString(); }

RecordTextField *formField(const QString &label, int lines, QWidget *parent)
{
    return new RecordTextField(label, lines, RecordTextField::Kind::Text, parent);
}

RecordTextField *addTextField(RecordFormDialog *form, const QString &label, int lines, const QString &objectName)
{
    // The field is parented to the form's box before addField places it in the form.
    RecordTextField *field = formField(label, lines, form->box());
    field->setObjectName(objectName);
    form->addField(field);
    return field;
}

QList<PickerEntry> choiceEntries(const QList<MaChoice> &choices)
{
    QList<PickerEntry> entries;
    for (const MaChoice &c : choices)
        entries.append({c.value, c.label});
    return entries;
}

QList<PickerEntry> tenantEntries(const TenantOptionList &tenants)
{
    // The leading entry has an invalid value and is muted. A picker with nothing stored falls back
    // to it as index 0 in sync and shows "Select tenant" dimmed, and choosing it stores an invalid
    // QVariant.
    QList<PickerEntry> entries{{QVariant(), QStringLiteral("Select tenant"), true}};
    for (const TenantOption &t : tenants)
        entries.append({QVariant::fromValue(t.id), t.label});
    return entries;
}

} // namespace maintenance

MaintenancePicker::MaintenancePicker(const QString &label, const QString &failureText, const QString &helper,
                                     QWidget *parent)
    : QWidget(parent)
{
    // One column holds, top to bottom, the progress bar, the failure text, the labelled combo and
    // the optional helper; setState shows either the bar, the failure text or the field.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_loading = new ThinProgressBar(this);
    m_loading->setObjectName(QStringLiteral("pickerLoading"));
    column->addWidget(m_loading);
    m_failure = new QLabel(failureText, this);
    m_failure->setObjectName(QStringLiteral("pickerFailure"));
    m_failure->setTextFormat(Qt::PlainText);
    QFont ff = m_failure->font();
    ff.setPixelSize(12);
    m_failure->setFont(ff);
    m_failure->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::redAccent())));
    column->addWidget(m_failure);

    m_combo = new MaintenanceCombo();
    m_combo->setObjectName(QStringLiteral("pickerCombo"));
    // The minimum-contents size policy with a length of 8 keeps the combo's width from following
    // its longest entry; it expands sideways at a fixed height.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_field = new FloatingLabelField(label, m_combo, this);
    column->addWidget(m_field);
    if (!helper.isEmpty()) {
        m_helper = new QLabel(helper, this);
        m_helper->setObjectName(QStringLiteral("pickerHelper"));
        m_helper->setTextFormat(Qt::PlainText);
        QFont hf = m_helper->font();
        hf.setPixelSize(11);
        m_helper->setFont(hf);
        m_helper->setContentsMargins(12, 4, 0, 0);
        m_helper->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.54))));
        column->addWidget(m_helper);
    }
    // activated fires only on a user's choice. An index at or past the entries' size can only be
    // the extra item that sync appends for an unknown stored value. For example, with 3 entries
    // plus an unknown item at index 3, picking index 3 re-emits the unchanged stored value.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_combo->count())
            return;
        if (index >= m_entries.size()) {
            // The entry of a stored value that none of the choices has: it stays as it is.
            Q_EMIT picked(m_current);
            return;
        }
        // Storing and then calling sync recomputes the muted flag and repaints; picking the muted
        // "Select tenant" entry emits an invalid QVariant.
        m_current = m_entries[index].value;
        sync();
        Q_EMIT picked(m_current);
    });
    // The picker starts ready with the field visible; this first contentChanged is emitted before
    // anyone can have connected to it.
    setState(State::Ready);
}

QComboBox *MaintenancePicker::combo() const { return m_combo; }

QString MaintenancePicker::label() const { return m_field->label(); }

void MaintenancePicker::setEntries(QList<maintenance::PickerEntry> entries)
{
    m_entries = std::move(entries);
    // Refilling fires currentIndexChanged, never activated: the stored value stays.
    m_combo->clear();
    for (const maintenance::PickerEntry &e : std::as_const(m_entries)) {
        m_combo->addItem(e.label);
        // A muted entry ("Select tenant") reads dimmed in the opened list as well as in the field.
        if (e.muted)
            m_combo->setItemData(m_combo->count() - 1, AppColors::white(0.54), Qt::ForegroundRole);
    }
    // clear() has already removed any unknown item, so the flag is reset to match. Otherwise sync
    // could remove an item it never appended.
    m_unknownShown = false;
    sync();
}

void MaintenancePicker::setCurrent(const QVariant &value)
{
    // The value is not checked against the entries: a value that no entry has stays stored, and
    // sync shows the first entry or the unknown item in its place.
    m_current = value;
    sync();
}

void MaintenancePicker::setChoiceEnabled(bool enabled) { m_combo->setEnabled(enabled); }

void MaintenancePicker::fill(QList<maintenance::PickerEntry> entries, const QVariant &current)
{
    // Entries come first so that setCurrent's sync matches the value against the new list; Ready
    // then reveals the field.
    setEntries(std::move(entries));
    setCurrent(current);
    setState(State::Ready);
}

void MaintenancePicker::setState(State state)
{
    // Exactly one of the bar, the failure text and the field is visible, and the helper follows
    // the field. contentChanged fires on every call, even when the state is unchanged.
    m_state = state;
    m_loading->setVisible(state == State::Loading);
    m_failure->setVisible(state == State::Failed);
    m_field->setVisible(state == State::Ready);
    if (m_helper)
        m_helper->setVisible(state == State::Ready);
    Q_EMIT contentChanged();
}

void MaintenancePicker::sync()
{
    // Finds the first entry whose valid value equals the stored one. An invalid value never
    // matches, so a stored invalid value selects "Select tenant" only through the index-0 fallback
    // below.
    int index = -1;
    if (m_current.isValid())
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].value.isValid() && m_entries[i].value == m_current) {
                index = i;
                break;
            }
    // The unknown item is always the last item, at index entries.size(), so it is removed before
    // the choice is made again.
    if (m_unknownShown && m_combo->count() > m_entries.size()) {
        m_combo->removeItem(int(m_entries.size()));
        m_unknownShown = false;
    }
    // The unknown item is added only when showUnknown is on and the stored value is valid with
    // non-empty text. For example, a stored "legacy" that no entry has becomes an item "legacy" at
    // index entries.size().
    if (index < 0 && m_showUnknown && m_current.isValid() && !m_current.toString().isEmpty()) {
        m_combo->addItem(m_current.toString());
        m_unknownShown = true;
        index = int(m_entries.size());
    }
    // Otherwise the first entry shows. With no entries and no unknown item, the index stays −1 and
    // the combo is blank.
    if (index < 0 && !m_entries.isEmpty())
        index = 0;
    // setCurrentIndex fires currentIndexChanged, never activated, so this never touches the stored
    // value or emits picked.
    if (m_combo->currentIndex() != index)
        m_combo->setCurrentIndex(index);
    // Only real entries can be muted; the unknown item paints in full white unless the combo is
    // disabled.
    m_combo->muted = index >= 0 && index < m_entries.size() && m_entries[index].muted;
    m_combo->update();
}

QString MaintenancePicker::shownText() const { return m_combo->currentText(); }

// Matches paintEvent's rule for the text colour: a muted entry or a disabled combo.
bool MaintenancePicker::shownMuted() const { return m_combo->muted || !m_combo->isEnabled(); }
