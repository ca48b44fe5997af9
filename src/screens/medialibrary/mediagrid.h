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
class QToolButton;

// One asset: its preview (the image, or a file icon), its name, category chip, size and a copy button.
class MediaCard : public QWidget {
    Q_OBJECT
public:
    using OnCopy = std::function<void(const QString &url)>;

    MediaCard(const MediaLibraryItem &item, OnCopy onCopy, QWidget *parent = nullptr);

    const MediaLibraryItem &item() const { return m_item; }
    // The image view of an image item, else null.
    NetworkImage *image() const { return m_image; }
    QToolButton *copyButton() const { return m_copy; }
    // Where the preview and the category chip lie (empty chip when the item has no category).
    QRect previewRect() const;
    QRect chipRect() const;
    // Opens the image viewer on this item's address (an image item only).
    void openImage();

    static constexpr int infoHeight = 58;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    MediaLibraryItem m_item;
    OnCopy m_onCopy;
    NetworkImage *m_image = nullptr;
    QToolButton *m_copy;
    bool m_pressed = false;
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
};
