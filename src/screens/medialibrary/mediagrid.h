#pragma once
// The grid of the media library: as many columns as the width divided by 232 (rounded up), 12
// pixels apart, cards of width-to-height ratio 0.82, 100 pixels of space under the last row. Only
// the cards in or near the view exist as widgets, so a library of thousands of images fetches and
// decodes only what is about to be seen, each image at its card's size.
#include "models/medialibraryitem.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QWidget>
#include <functional>

class NetworkImage;

// One asset: its preview (the image, or a file icon), its name, category chip, size and a copy button.
class MediaCard : public QWidget {
    Q_OBJECT
public:
    using OnCopy = std::function<void(const QString &url)>;

    MediaCard(const MediaLibraryItem &item, OnCopy onCopy, QWidget *parent = nullptr);

    const MediaLibraryItem &item() const { return m_item; }
    // Shows another item (the grid reuses the cards that scroll away).
    void setItem(const MediaLibraryItem &item);
    // The image view of an image item, else null.
    NetworkImage *image() const { return m_image; }
    // Where the preview, the category chip (empty without a category) and the copy button lie.
    QRect previewRect() const;
    QRect chipRect() const;
    QRect copyRect() const;
    // Opens the image viewer on this item's address (an image item only).
    void openImage();
    // Hands the item's address to the copy action, as the copy button does.
    void copy();

    static constexpr int infoHeight = 58;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    void place();

    MediaLibraryItem m_item;
    OnCopy m_onCopy;
    NetworkImage *m_image = nullptr;
    bool m_pressed = false;
    bool m_copyPressed = false;
    bool m_copyHover = false;
};

class MediaGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit MediaGrid(QWidget *parent = nullptr);

    void setItems(MediaLibraryItemList items);
    const MediaLibraryItemList &items() const { return m_items; }
    void setOnCopy(MediaCard::OnCopy onCopy) { m_onCopy = std::move(onCopy); }

    static constexpr int padding = 16;
    static constexpr int gap = 12;
    static constexpr int footer = 100;
    static constexpr double ratio = 0.82;
    // The columns for an available width: ceil(width / 232), at least one.
    static int columnsFor(int width);

    int columns() const;
    // A card's place in content coordinates (scroll offset 0).
    QRect cellRect(int index) const;
    int contentHeight() const;
    // The card widget of an item while it exists (in or near the view), else null.
    MediaCard *card(int index) const { return m_cards.value(index); }
    // The items that have a card now, in order.
    QList<int> cardIndexes() const;

protected:
    void resizeEvent(QResizeEvent *) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *) override;

private:
    void updateScrollRange();
    void updateWindow();
    int availableWidth() const;

    MediaLibraryItemList m_items;
    MediaCard::OnCopy m_onCopy;
    QHash<int, MediaCard *> m_cards;
    QList<MediaCard *> m_spare; // hidden cards, reused for the next items that come near
};
