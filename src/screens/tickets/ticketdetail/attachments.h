#pragma once
// The tiles of a ticket's or a comment's attachments: image thumbnails that open the viewer at
// their place among the images of the same list, and file chips that copy their address.
#include "models/ticket.h"
#include "widgets/networkimage.h"

#include <QStringList>
#include <QWidget>

class QTimer;

namespace ticketdetail {

// A square thumbnail of an image attachment: a tap opens the viewer, a long press copies the
// address.
class ImageThumb : public NetworkImage {
    Q_OBJECT
public:
    ImageThumb(const Media &media, QStringList images, int imageIndex, QWidget *parent = nullptr);
    int imageIndex() const { return m_index; }
    const QStringList &images() const { return m_images; }
    // What a tap does: open the viewer with the images at this one.
    void open();

protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    QString m_address;
    QStringList m_images;
    int m_index;
    QTimer *m_hold;
    bool m_pressed = false;
    bool m_held = false;
};

// A chip of any other file: paper clip, name and a copy mark; a tap copies the address.
class FileChip : public QWidget {
    Q_OBJECT
public:
    FileChip(const Media &media, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    QString m_address;
    bool m_pressed = false;
    bool m_hover = false;
};

class Attachments : public QWidget {
    Q_OBJECT
public:
    explicit Attachments(const QList<Media> &media, QWidget *parent = nullptr);
};

} // namespace ticketdetail
