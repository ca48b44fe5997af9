/*
 * Offers two ways to pick one status from a list. StatusChoiceDialog is an overlay with a title
 * and one flat button per choice; a press stores that choice's value and closes the dialog as
 * accepted. choose runs the dialog as a coroutine and resumes with what chosen() held when it
 * finished. statusChipStrip builds a sideways-scrolling row of chips that report their values
 * through a callback, and ChipStripFit keeps the row's height right. styleStatusChips marks the
 * chip of the current value.
 */
#include "widgets/statuschoicedialog.h"

#include "core/theme/appcolors.h"
#include "core/theme/icons.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

StatusChoiceDialog::StatusChoiceDialog(QWidget *anchor, const QList<StatusChoice> &choices, const QString &current)
    : OverlayDialog(anchor, 320)
{
    setObjectName(QStringLiteral("statusChoiceDialog"));
    auto *title = new QLabel(QStringLiteral("Change Status"), box());
    title->setObjectName(QStringLiteral("dialogTitle"));
    QFont f = title->font();
    f.setPixelSize(18);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    boxLayout()->addWidget(title);
    boxLayout()->addSpacing(10);
    for (const StatusChoice &c : choices) {
        // The label goes on the button as it is: a button shows no markup.
        auto *b = new QPushButton(c.label, box());
        b->setObjectName(QStringLiteral("statusOption"));
        b->setProperty("value", c.value);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(40);
        b->setAutoDefault(false);
        // The current status is drawn in the accent colour and the others in dimmed white. All of
        // them can be pressed, the current one too.
        const QColor color = c.value == current ? AppColors::primary : AppColors::white(0.62);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; text-align: left;"
                                        " padding: 0 4px; font-size: 14px; }"
                                        "QPushButton:hover { background-color: %2; }")
                             .arg(AppColors::css(color), AppColors::css(AppColors::surfaceHover)));
        const QString value = c.value;
        connect(b, &QPushButton::clicked, this, [this, value] {
            m_chosen = value;
            done(QDialog::Accepted);
        });
        boxLayout()->addWidget(b);
        m_options.append(b);
    }
}

QCoro::Task<std::optional<QString>> StatusChoiceDialog::choose(QWidget *anchor, QList<StatusChoice> choices,
                                                               QString current)
{
    // With no anchor, nothing is shown and the answer is empty.
    if (!anchor)
        co_return std::nullopt;
    auto *dialog = new StatusChoiceDialog(anchor, choices, current);
    // The answer is read in the dialog's finished signal and kept in shared storage, so the
    // coroutine returns it after awaiting run without touching the dialog again.
    auto answer = std::make_shared<std::optional<QString>>();
    connect(dialog, &QDialog::finished, dialog, [dialog, answer](int) { *answer = dialog->chosen(); });
    QCoro::Task<int> running = OverlayDialog::run(QPointer<OverlayDialog>(dialog));
    co_await std::move(running);
    co_return *answer;
}

namespace {

// Keeps a chip strip one row of chips high while they fit, and gives it a thin sideways scroll
// bar under them (and the height for it) when they do not, so that every chip can be reached.
class ChipStripFit : public QObject {
public:
    // Watches both the strip and its row of chips. A resize of either, or a layout request from
    // the row when its chips change, refits the height.
    ChipStripFit(QScrollArea *strip) : QObject(strip), m_strip(strip)
    {
        strip->installEventFilter(this);
        strip->widget()->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            fit();
        // The event is never consumed; the filter only reacts to it.
        return false;
    }

private:
    void fit()
    {
        // Example: chips that need 400 pixels in a strip 300 wide make it 40 high, 32 for the
        // chips and 8 for the bar. Once they fit, it goes back to 32.
        const bool over = m_strip->widget()->minimumSizeHint().width() > m_strip->width();
        const int height = chipRowHeight + (over ? barHeight : 0);
        // Setting the height resizes the strip, which calls fit again; this check stops that
        // second call, which finds nothing to change.
        if (m_strip->height() != height || m_strip->minimumHeight() != height)
            m_strip->setFixedHeight(height);
    }

    static constexpr int chipRowHeight = 32;
    static constexpr int barHeight = 8;
    QScrollArea *m_strip;
};

} // namespace

QScrollArea *statuschoice::statusChipStrip(const QList<StatusChoice> &choices, const QString &objectName, QWidget *parent,
                             std::function<void(const QString &value)> onPress, QList<QPushButton *> &chips,
                             bool noDefault)
{
    auto *chipScroll = new QScrollArea(parent);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setWidgetResizable(true);
    chipScroll->setProperty("scrollsSideways", true);
    chipScroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        " QScrollBar:horizontal { height: 6px; background: transparent; margin: 0px; }"
        " QScrollBar::handle:horizontal { background: %1; min-width: 24px; }"
        " QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0px; }"
        " QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }")
                                  .arg(AppColors::css(AppColors::white(0.32))));
    auto *chipRow = new QWidget();
    auto *chipLayout = new QHBoxLayout(chipRow);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(6);
    // All the chips share one callback through a single shared pointer instead of each connection
    // holding a copy.
    auto press = std::make_shared<std::function<void(const QString &)>>(std::move(onPress));
    for (const StatusChoice &c : choices) {
        auto *b = new QPushButton(c.label, chipRow);
        b->setObjectName(objectName);
        b->setProperty("value", c.value);
        b->setCursor(Qt::PointingHandCursor);
        if (noDefault)
            b->setAutoDefault(false);
        b->setFixedHeight(30);
        const QString value = c.value;
        QObject::connect(b, &QPushButton::clicked, b, [press, value] { (*press)(value); });
        chipLayout->addWidget(b);
        chips.append(b);
    }
    // The stretch keeps the chips packed at the left when the strip is wider than they are.
    chipLayout->addStretch(1);
    chipScroll->setWidget(chipRow);
    // The strip starts one chip row high, and ChipStripFit, parented to the strip, corrects it at
    // once and on each change.
    chipScroll->setFixedHeight(32);
    new ChipStripFit(chipScroll);
    return chipScroll;
}

void statuschoice::styleStatusChips(const QList<QPushButton *> &chips, const QString &current, const QColor &chosenOutline)
{
    for (QPushButton *b : chips) {
        // A chip is selected when its value property equals current. A current value that no chip
        // has leaves every chip unselected, with no check icon.
        const bool selected = b->property("value").toString() == current;
        // White on the accent, unless the accent is so light that white would not show.
        const QColor onChip = AppColors::onPrimary;
        b->setIcon(selected ? Icons::icon(QStringLiteral("check"), onChip, 14) : QIcon());
        b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3;"
                                        " padding: 0 10px; font-size: 12px; }")
                             .arg(AppColors::css(selected ? AppColors::primary : AppColors::surface),
                                  AppColors::css(selected ? onChip : AppColors::white(0.62)),
                                  AppColors::css(selected ? chosenOutline : AppColors::border)));
        b->setProperty("selected", selected);
    }
}
