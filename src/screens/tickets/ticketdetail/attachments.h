#pragma once
// The tiles of a ticket's or a comment's attachments: image thumbnails that open the viewer at
// their place among the images of the same list, and file chips that copy their address. Both
// are buttons to the keyboard and to screen readers, named by the attachment's name.
#include "core/controls/clickable.h"
#include "models/ticket.h"
#include "widgets/networkimage.h"

#include <QStringList>
#include <QWidget>

class QTimer;

namespace ticketdetail {

// A square thumbnail of an image attachment: a tap (Space, Return) opens the viewer, a long
// press (Ctrl+C) copies the address.
class ImageThumb : public Clickable {
    Q_OBJECT
public:
    ImageThumb(const Media &media, QStringList images, int imageIndex, QWidget *parent = nullptr);
    int imageIndex() const { return m_index; }
    const QStringList &images() const { return m_images; }
    NetworkImage *image() const { return m_image; }
    NetworkImage::Status status() const { return m_image->status(); }
    // What a tap does: open the viewer with the images at this one.
    void open();

protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    QString m_address;
    QStringList m_images;
    int m_index;
    NetworkImage *m_image;
    QTimer *m_hold;
    bool m_held = false;
};

// A chip of any other file: paper clip, name and a copy mark; a tap (Space, Return) copies the
// address.
class FileChip : public Clickable {
    Q_OBJECT
public:
    FileChip(const Media &media, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
    void hoverChanged(bool) override { update(); }
};

class Attachments : public QWidget {
    Q_OBJECT
public:
    explicit Attachments(const QList<Media> &media, QWidget *parent = nullptr);
};

} // namespace ticketdetail
