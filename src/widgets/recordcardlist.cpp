/*
 * Shows records as painted cards in a list view, plus one extra footer row. The model makes a card
 * only when asked, through a reader, and notes its line count for the delegate's height. The
 * delegate computes the card, button and text rectangles from fixed margins. The list uses those
 * same rectangles for hit tests, for the cursor and for turning a press and release on a button
 * into an edit or delete signal. RowKeys gets row callbacks for keyboard use.
 */
#include "widgets/recordcardlist.h"

#include "core/theme/appcolors.h"
#include "core/theme/blend.h"
#include "core/theme/fonts.h"
#include "core/theme/icons.h"
#include "widgets/rowlayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int recordCardPadding = 12;
constexpr int recordCardAvatar = 40;
constexpr int recordCardNameSize = 14;
constexpr int recordCardLineSize = 12;

} // namespace

int RecordCardModel::rowCount(const QModelIndex &parent) const
{
    // The +1 is the footer row that adds the space under the last card.
    return parent.isValid() ? 0 : m_count + 1;
}

QVariant RecordCardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || isFooter(index.row()))
        return {};
    if (role == Qt::DisplayRole)
        return cardAt(index.row()).name;
    return {};
}

void RecordCardModel::setCards(int count, CardReader read)
{
    beginResetModel();
    // With a null reader the list is empty; a negative count is clamped to 0.
    m_count = read ? std::max(0, count) : 0;
    m_read = std::move(read);
    // The reset happens inside the model reset, so views re-measure every row afterwards.
    m_lineCounts.reset(m_count);
    endResetModel();
}

void RecordCardModel::setCards(QList<RecordCardData> cards)
{
    const int count = int(cards.size());
    // QList::value returns a default card for an out-of-range row, so this reader never indexes
    // past the end.
    setCards(count, [cards = std::move(cards)](int row) { return cards.value(row); });
}

RecordCardData RecordCardModel::cardAt(int row) const
{
    // The bounds check keeps the reader from ever being called outside 0..count-1, which includes
    // the footer row.
    if (row < 0 || row >= m_count)
        return {};
    RecordCardData card = m_read(row);
    // The line count is noted on every read, so sizeHint can later get it without making the card
    // again.
    m_lineCounts.note(row, card.lines.size());
    return card;
}

int RecordCardModel::lineCountAt(int row) const
{
    // The lambda makes the card and counts its lines; it is given to m_lineCounts for rows whose
    // count it does not hold.
    return m_lineCounts.at(row, [this](int r) { return m_read(r).lines.size(); });
}

void recordcardlist::fillOutlined(QPainter *p, const QRect &box, const QColor &fill, const QColor &outline)
{
    // A box 2 pixels or less across has no inside left, so it is all outline.
    if (box.width() <= 2 || box.height() <= 2) {
        p->fillRect(box, outline);
        return;
    }
    // No pixel is filled twice. For a 10×6 box at 0,0, the inside is 8×4 from 1,1, the top and
    // bottom rows are y 0 and y 5, and the sides are x 0 and x 9 over y 1..4.
    p->fillRect(box.adjusted(1, 1, -1, -1), fill);
    p->fillRect(QRect(box.left(), box.top(), box.width(), 1), outline);
    p->fillRect(QRect(box.left(), box.bottom(), box.width(), 1), outline);
    p->fillRect(QRect(box.left(), box.top() + 1, 1, box.height() - 2), outline);
    p->fillRect(QRect(box.right(), box.top() + 1, 1, box.height() - 2), outline);
}

void recordcardlist::dressCardList(QListView *view)
{
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setMouseTracking(true);
    // A wheel notch or arrow step scrolls 24 pixels.
    view->verticalScrollBar()->setSingleStep(24);
    // The transparent sheet and the viewport's unfilled background let the parent's background
    // show through.
    view->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    view->viewport()->setAutoFillBackground(false);
}

RecordCardList::RecordCardList(std::function<QColor()> avatarFill, QWidget *parent)
    : QListView(parent), m_model(new RecordCardModel(this)), m_avatarFill(std::move(avatarFill))
{
    setObjectName(QStringLiteral("recordCardList"));
    setModel(m_model);
    setItemDelegate(new RecordCardDelegate(this));
    recordcardlist::dressCardList(this);
    // Every card is measured to lay the list out: a long list is measured a slice at a time
    // between the window's other work.
    setUniformItemSizes(false);
    setLayoutMode(QListView::Batched);
    RowKeys::Rows rows;
    rows.count = [this] { return count(); };
    rows.id = [this](int row) { return cardAt(row).id; };
    // The footer row and rows out of range give an empty rectangle.
    rows.rect = [this](int row) { return row >= 0 && row < count() ? cardRect(row) : QRect(); };
    rows.rowAt = [this](const QPoint &pos) { return cardRowAt(pos); };
    rows.reveal = [this](int row) { scrollTo(m_model->index(row)); };
    // There are two actions, Edit and Delete, and only Delete carries a key.
    rows.actions = [](int) {
        return QList<RowKeys::Action>{{QStringLiteral("Edit"), 0}, {QStringLiteral("Delete"), Qt::Key_Delete}};
    };
    rows.run = [this](int row, int action) {
        // Action 0 edits; any other action deletes.
        if (action == 0)
            Q_EMIT editRequested(row);
        else
            Q_EMIT deleteRequested(row);
    };
    // For example, the name "Ann" with lines "ann@mail", "" and "555" gives "Ann, ann@mail, 555".
    rows.text = [this](int row) {
        const RecordCardData card = cardAt(row);
        QStringList parts{card.name};
        for (const QString &line : card.lines)
            if (!line.isEmpty())
                parts.append(line);
        return parts.join(QStringLiteral(", "));
    };
    m_keys = new RowKeys(this, this, std::move(rows));
}

int RecordCardList::cardRowAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    // indexAt covers the whole item, including the 16-pixel sides and 5-pixel gaps, so the
    // cardRect test rejects points in those margins. The footer row gives -1 too.
    if (!index.isValid() || m_model->isFooter(index.row()) || !cardRect(index.row()).contains(pos))
        return -1;
    return index.row();
}

void RecordCardList::setCards(QList<RecordCardData> cards) { m_model->setCards(std::move(cards)); }

void RecordCardList::setCards(int count, RecordCardModel::CardReader read) { m_model->setCards(count, std::move(read)); }

QString RecordCardList::avatarText(const QString &name)
{
    if (name.isEmpty())
        return {};
    // When the name starts with a surrogate pair, both halves are taken, so a character outside
    // the BMP is not cut in half.
    const int length = name.size() > 1 && name[0].isHighSurrogate() && name[1].isLowSurrogate() ? 2 : 1;
    return name.left(length).toUpper();
}

QRect RecordCardList::cardRect(int row) const
{
    // visualRect is in viewport coordinates, so the card and its buttons are too.
    return RecordCardDelegate::cardIn(visualRect(m_model->index(row)));
}

QRect RecordCardList::editButtonRect(int row) const { return RecordCardDelegate::editIn(cardRect(row)); }
QRect RecordCardList::deleteButtonRect(int row) const { return RecordCardDelegate::deleteIn(cardRect(row)); }

namespace {
// Which button of a card lies under `pos`: 1 edit, 2 delete, 0 none.
int recordCardButtonAt(const RecordCardList *list, int row, const QPoint &pos)
{
    if (row < 0)
        return 0;
    if (list->editButtonRect(row).contains(pos))
        return 1;
    return list->deleteButtonRect(row).contains(pos) ? 2 : 0;
}
} // namespace

void RecordCardList::mousePressEvent(QMouseEvent *event)
{
    // Each press drops any earlier tap. Only a left press on an edit or delete button arms a new
    // one.
    m_tap.clear();
    const QPoint pos = event->position().toPoint();
    const int row = cardRowAt(pos);
    const int button = recordCardButtonAt(this, row, pos);
    if (event->button() == Qt::LeftButton && button)
        m_tap.press(row, button, pos);
    // QListView's own press handling is not called, so a press never selects or moves the current
    // index.
    event->accept();
}

void RecordCardList::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // The row and button are taken from the press, not from the release spot.
    const int row = m_tap.row();
    const int button = m_tap.zone();
    event->accept();
    // A row that is now out of range, for example after the cards were replaced between press and
    // release, or any button but left, cancels the tap.
    if (row < 0 || row >= count() || event->button() != Qt::LeftButton) {
        m_tap.clear();
        return;
    }
    const int over = cardRowAt(pos);
    // A signal is emitted only when m_tap accepts the release at this row, button and point.
    if (!m_tap.release(over, recordCardButtonAt(this, over, pos), pos))
        return;
    if (button == 1)
        Q_EMIT editRequested(row);
    else
        Q_EMIT deleteRequested(row);
}

void RecordCardList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    bool overButton = false;
    if (index.isValid() && !m_model->isFooter(index.row()))
        overButton = editButtonRect(index.row()).contains(pos) || deleteButtonRect(index.row()).contains(pos);
    // Mouse tracking is on, so this runs on plain hover too and the hand shows over either button.
    viewport()->setCursor(overButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_tap.moved(pos);
    event->accept();
}

RecordCardDelegate::RecordCardDelegate(RecordCardList *list) : QStyledItemDelegate(list), m_list(list) {}

QRect RecordCardDelegate::cardIn(const QRect &item)
{
    // For example, an item at 0,0 of 400×89 gives a card from 16,5 of 368×79; neighbouring cards
    // are 10 pixels apart.
    return item.adjusted(sideMargin, gap, -sideMargin, -gap);
}

QRect RecordCardDelegate::deleteIn(const QRect &card)
{
    // The right edge sits 8 pixels in from the card's right edge. For a card whose right() is 383,
    // the button covers x 339..374, centred vertically.
    return {card.right() - recordCardPadding + 4 - buttonSize, card.center().y() - buttonSize / 2, buttonSize, buttonSize};
}

QRect RecordCardDelegate::editIn(const QRect &card)
{
    const QRect del = deleteIn(card);
    // The edit button touches the left side of the delete button.
    return del.translated(-buttonSize, 0);
}

QSize RecordCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const RecordCardModel *>(index.model());
    // Before the view has given a width, 400 is used.
    const int width = option.rect.width() > 0 ? option.rect.width() : 400;
    if (model->isFooter(index.row()))
        return {width, footerHeight};
    const int nameHeight = QFontMetrics(AppFonts::pixelFont(recordCardNameSize, QFont::DemiBold)).height();
    const int lineHeight = QFontMetrics(AppFonts::pixelFont(recordCardLineSize, QFont::Normal)).height();
    const int texts = nameHeight + model->lineCountAt(index.row()) * (lineHeight + 2);
    return {width, std::max(recordCardAvatar, texts) + 2 * recordCardPadding + 2 * gap};
}

void RecordCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const RecordCardModel *>(index.model());
    // The footer row is left empty.
    if (model->isFooter(index.row()))
        return;
    const RecordCardData card = model->cardAt(index.row());
    p->save();
    // Everything lies on the card's opaque surface: the see-through tokens are laid onto it once
    // and drawn opaque.
    const QColor surface = AppColors::surface;
    const QRect box = cardIn(option.rect);
    recordcardlist::fillOutlined(p, box, surface, blend::over(AppColors::border, surface));

    // The 40-pixel avatar is centred on the card's height, one pixel lower.
    const QRect avatar(box.left() + recordCardPadding, box.center().y() - recordCardAvatar / 2 + 1, recordCardAvatar,
                       recordCardAvatar);
    p->fillRect(avatar, blend::over(m_list->avatarFill(), surface));
    const QString letter = RecordCardList::avatarText(card.name);
    if (!letter.isEmpty()) {
        p->setFont(AppFonts::pixelFont(16, QFont::Bold));
        // The letter's colour is laid over the avatar's own opaque colour, not over the surface.
        p->setPen(blend::over(AppColors::primaryLight, blend::over(m_list->avatarFill(), surface)));
        p->drawText(avatar, Qt::AlignCenter, letter);
    }

    const QRect edit = editIn(box);
    // Text starts 12 pixels past the avatar and ends 8 pixels before the edit button; the width is
    // never below 0.
    const int textLeft = avatar.right() + 1 + 12;
    const int textWidth = std::max(0, edit.left() - 8 - textLeft);
    const QFont nameFont = AppFonts::pixelFont(recordCardNameSize, QFont::DemiBold);
    const QFont lineFont = AppFonts::pixelFont(recordCardLineSize, QFont::Normal);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int lineHeight = QFontMetrics(lineFont).height();
    const int textsHeight = nameHeight + int(card.lines.size()) * (lineHeight + 2);
    // The name and its lines are centred as one block, with 2 pixels above each line, as sizeHint
    // counts them.
    int y = box.top() + (box.height() - textsHeight) / 2;
    p->setFont(nameFont);
    p->setPen(Qt::white);
    p->drawText(QRect(textLeft, y, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                rowlayout::elideLine(card.name, nameFont, textWidth));
    y += nameHeight;
    p->setFont(lineFont);
    const QColor dim = blend::over(AppColors::white(0.54), surface);
    p->setPen(dim);
    for (const QString &line : card.lines) {
        y += 2;
        p->drawText(QRect(textLeft, y, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    rowlayout::elideLine(line, lineFont, textWidth));
        y += lineHeight;
    }

    const int icon = 20;
    auto iconRect = [icon](const QRect &b) {
        // The 20-pixel icon is centred in the 36-pixel button. The 0.5 moves it by half a pixel in
        // each direction.
        return QRectF(b.center().x() - icon / 2.0 + 0.5, b.center().y() - icon / 2.0 + 0.5, icon, icon);
    };
    Icons::paint(*p, iconRect(edit), QStringLiteral("edit"), dim);
    Icons::paint(*p, iconRect(deleteIn(box)), QStringLiteral("delete"), blend::over(AppColors::redAccent(), surface));
    p->restore();
}
