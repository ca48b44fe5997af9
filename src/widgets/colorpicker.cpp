/*
 * Builds the colour picker: a saturation-and-value area and a hue slider, each caching an opaque
 * picture and a ring sprite so that a drag repaints only small patches, and a dialog that joins
 * them to a hex field. Both controls emit picked while the left button is held and released when
 * it is let go. The dialog turns each pick into a new pending colour and refreshes the hex bar on
 * a 16 ms single-shot timer, writing it at once on release. Typed hex moves the controls and
 * becomes the pending colour unchanged. Each call of pick creates, opens and later deletes one
 * dialog.
 */
#include "widgets/colorpicker.h"

#include "core/theme/appcolors.h"
#include "widgets/svpicture.h"
#include "core/theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Every control value is a fraction in 0..1; this keeps clicks past the edges and out-of-range
// setter arguments inside that range.
double colorPickerClamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Snaps a logical coordinate to a device pixel's edge.
double colorPickerSnap(double logical, double dpr) { return std::round(logical * dpr) / dpr; }

// The ring that marks a position: white with a dark edge, readable on light and dark ground.
void colorPickerDrawRing(QPainter &p, QPointF centre, double radius)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    // The wider dark stroke goes first so the white one lies on top, leaving a dark rim of 0.75
    // pixel on each side of it.
    p.setPen(QPen(QColor(0, 0, 0, 140), 3.5));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255), 2.0));
    p.drawEllipse(centre, radius, radius);
}

// The hue and saturation/value the controls show for a colour; a grey keeps the hue it had.
void colorPickerHsvOf(const QColor &color, double fallbackHue, double &h, double &s, double &v)
{
    float hf = 0, sf = 0, vf = 0;
    // QColor reports hue -1 for achromatic colours (greys, black, white); that case takes
    // fallbackHue so the hue does not jump when saturation reaches zero.
    color.toHsv().getHsvF(&hf, &sf, &vf);
    h = hf < 0 ? fallbackHue : colorPickerClamp01(hf);
    s = colorPickerClamp01(sf);
    v = colorPickerClamp01(vf);
}

// Stamps the ring of `radius` centred on `centre`, from a sprite drawn once per device pixel ratio
// (antialiased wide strokes cost far more than copying a few hundred pixels).
void colorPickerStampRing(QPainter &p, QImage &sprite, QPointF centre, double radius, double dpr)
{
    // The sprite holds the ring's diameter plus room for the dark pen and antialiasing: radius 7
    // gives 20 logical pixels, radius 8 gives 22.
    const int side = int(std::ceil(2 * radius + 6));
    // Rebuilt only when the device pixel ratio changes, as when the window moves to another
    // screen; the radius is not checked, so each widget keeps its own sprite for its one radius.
    if (sprite.isNull() || sprite.devicePixelRatio() != dpr) {
        sprite = QImage(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
        sprite.setDevicePixelRatio(dpr);
        sprite.fill(Qt::transparent);
        QPainter r(&sprite);
        colorPickerDrawRing(r, QPointF(side / 2.0, side / 2.0), radius);
    }
    // The centre is snapped so the sprite's pixels land on device pixels and are copied rather
    // than resampled: at a ratio of 1.5, 10.3 is 15.45 device pixels, rounded to 15, which is 10.0
    // logical.
    const QPointF corner(colorPickerSnap(centre.x(), dpr) - side / 2.0, colorPickerSnap(centre.y(), dpr) - side / 2.0);
    p.drawImage(corner, sprite);
}

QColor colorPickerFromHsv(double h, double s, double v)
{
    // Converting to RGB keeps the pending colour and its hex text in RGB terms.
    return QColor::fromHsvF(float(colorPickerClamp01(h)), float(colorPickerClamp01(s)), float(colorPickerClamp01(v)))
        .toRgb();
}

} // namespace

// ---- the saturation-and-value area ----

ColorSvArea::ColorSvArea(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("colorSvArea"));
    setFixedSize(side, side);
    setCursor(Qt::CrossCursor);
    // Qt skips erasing the background because paintEvent covers the whole dirty region with the
    // opaque picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColorSvArea::setHue(double hue)
{
    hue = colorPickerClamp01(hue);
    // Compared after clamping, so setting the current hue again schedules no repaint.
    if (hue == m_hue)
        return;
    m_hue = hue;
    update();
}

void ColorSvArea::setSaturationValue(double saturation, double value)
{
    saturation = colorPickerClamp01(saturation);
    value = colorPickerClamp01(value);
    if (saturation == m_saturation && value == m_value)
        return;
    // Only the old and the new ring need painting again.
    const QPointF before = pointOf(m_saturation, m_value);
    m_saturation = saturation;
    m_value = value;
    const QPointF after = pointOf(m_saturation, m_value);
    update(QRectF(before.x() - 10, before.y() - 10, 20, 20).united(QRectF(after.x() - 10, after.y() - 10, 20, 20))
               .toAlignedRect());
}

QPointF ColorSvArea::pointOf(double saturation, double value) const
{
    // Value grows upwards: saturation 0.5 and value 0.25 on the 300-pixel area give (150, 225).
    return {saturation * width(), (1.0 - value) * height()};
}

const QImage &ColorSvArea::picture(QSize pixels, double dpr)
{
    // Opaque, drawn by copying; its lines have room for whole blocks of 32 pixels, the columns
    // past the area's width are never drawn.
    const QSize stored((pixels.width() + 31) / 32 * 32, pixels.height());
    // Rebuilt when the stored size, the used width or the hue changes; m_builds counts only the
    // hue changes.
    if (m_picture.size() != stored || m_pictureWidth != pixels.width() || m_pictureHue != m_hue) {
        if (m_pictureHue != m_hue)
            ++m_builds;
        m_pictureHue = m_hue;
        if (m_picture.size() != stored)
            m_picture = QImage(stored, QImage::Format_RGB32);
        m_pictureWidth = pixels.width();
        svpicture::paint(m_picture, m_pictureWidth, m_hue);
    }
    // Set on every call because the one cached image serves whatever ratio the widget has now.
    m_picture.setDevicePixelRatio(dpr);
    return m_picture;
}

void ColorSvArea::paintEvent(QPaintEvent *event)
{
    // The picture of a hue is built once, when the hue changes; a move of the marker copies back
    // only the patches of the old and the new ring.
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::lround(width() * dpr)), int(std::lround(height() * dpr)));
    const QImage &picture = this->picture(pixels, dpr);
    QPainter p(this);
    const QRect dirty = event->rect();
    // Only the dirty rectangle is copied; its source rectangle is scaled by the ratio because the
    // picture is stored in device pixels.
    p.drawImage(QRectF(dirty), picture, QRectF(dirty.x() * dpr, dirty.y() * dpr, dirty.width() * dpr, dirty.height() * dpr));
    // The ring is drawn once into a small sprite and stamped at the marker, snapped to a pixel.
    colorPickerStampRing(p, m_ring, pointOf(m_saturation, m_value), 7, dpr);
}

void ColorSvArea::pickAt(QPointF pos)
{
    // A press at (75, 310) on the 300-pixel area gives saturation 0.25 and value 0 after clamping;
    // a zero size gives 0 rather than dividing by zero.
    const double s = width() > 0 ? colorPickerClamp01(pos.x() / width()) : 0;
    const double v = height() > 0 ? colorPickerClamp01(1.0 - pos.y() / height()) : 0;
    // The marker moves before the signal, so a slot reading saturation() and value() already sees
    // the new position.
    setSaturationValue(s, v);
    Q_EMIT picked(s, v);
}

void ColorSvArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    pickAt(event->position());
}

void ColorSvArea::mouseMoveEvent(QMouseEvent *event)
{
    // Moves count only while a drag that started here with the left button is still holding that
    // button.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        pickAt(event->position());
}

void ColorSvArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        // The release point is picked too, then released lets the dialog write the hex bar at
        // once.
        pickAt(event->position());
        Q_EMIT released();
    }
}

// ---- the hue slider ----

ColorHueSlider::ColorHueSlider(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("colorHueSlider"));
    // As wide as the area; the 22-pixel height leaves room above and below the 14-pixel bar for
    // the thumb.
    setFixedSize(ColorSvArea::side, 22);
    setCursor(Qt::PointingHandCursor);
    // The slider lies on the dialog's surface and paints it itself: a move of the thumb repaints
    // the slider alone, not the see-through layers beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColorHueSlider::setHue(double hue)
{
    hue = colorPickerClamp01(hue);
    if (hue == m_hue)
        return;
    // The bar is the same for every hue: only the patches of the old and the new thumb change.
    const QRect before = thumbRect(m_hue);
    m_hue = hue;
    update(before.united(thumbRect(m_hue)));
}

QRect ColorHueSlider::thumbRect(double hue) const
{
    const QPointF at = pointOf(hue);
    // The centre is kept 8 pixels (the disc's radius) in from each end: hue 0 on a 300-wide slider
    // centres the thumb at x 8, its patch running from -4 to 20.
    const double x = std::clamp(at.x(), 8.0, width() - 8.0);
    return QRectF(x - 12, at.y() - 12, 24, 24).toAlignedRect();
}

QRectF ColorHueSlider::barRect() const
{
    // A height of 22 and barHeight 14 place the bar from y 4 to 18, centred at 11.
    return {0, (height() - barHeight) / 2.0, double(width()), double(barHeight)};
}

QPointF ColorHueSlider::pointOf(double hue) const
{
    const QRectF bar = barRect();
    // Hue maps linearly across the bar; hue 1 sits on its right edge.
    return {bar.left() + hue * bar.width(), bar.center().y()};
}

const QImage &ColorHueSlider::picture()
{
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    const QRectF bar = barRect();
    const QSize pixels(int(std::lround(bar.width() * dpr)), int(std::lround(bar.height() * dpr)));
    // Rebuilt only when missing or when its size in device pixels changes; the hue plays no part.
    if (m_picture.isNull() || m_picture.size() != pixels) {
        // Opaque: drawn by copying.
        m_picture = QImage(pixels, QImage::Format_RGB32);
        QPainter p(&m_picture);
        QLinearGradient hues(0, 0, pixels.width(), 0);
        for (int i = 0; i <= 6; ++i)
            hues.setColorAt(i / 6.0, QColor::fromHsvF(i == 6 ? 0.0f : float(i / 6.0), 1.0f, 1.0f));
        p.fillRect(QRectF(0, 0, pixels.width(), pixels.height()), hues);
        p.end();
        // With the ratio set, drawImage at the bar's corner draws it at its logical size.
        m_picture.setDevicePixelRatio(dpr);
    }
    return m_picture;
}

const QImage &ColorHueSlider::thumb(const QColor &color, double dpr)
{
    if (m_disc.isNull() || m_disc.devicePixelRatio() != dpr) {
        // The disc's coverage, drawn once per device pixel ratio; its colour is laid in per hue.
        m_disc = QImage(QSize(thumbSprite, thumbSprite) * dpr, QImage::Format_ARGB32_Premultiplied);
        m_disc.setDevicePixelRatio(dpr);
        m_disc.fill(Qt::transparent);
        QPainter d(&m_disc);
        d.setRenderHint(QPainter::Antialiasing, true);
        d.setPen(Qt::NoPen);
        d.setBrush(Qt::white);
        d.drawEllipse(QPointF(thumbSprite / 2.0, thumbSprite / 2.0), 8, 8);
        // Clearing the tinted thumb forces it to be rebuilt from the new disc below.
        m_thumb = QImage();
    }
    const QRgb rgb = color.rgb();
    // Cached per RGB value, so only a hue that gives a different colour rebuilds it.
    if (m_thumb.isNull() || m_thumbColor != rgb) {
        m_thumbColor = rgb;
        m_thumb = QImage(m_disc.size(), QImage::Format_ARGB32_Premultiplied);
        m_thumb.setDevicePixelRatio(dpr);
        for (int y = 0; y < m_disc.height(); ++y) {
            const auto *cover = reinterpret_cast<const QRgb *>(m_disc.constScanLine(y));
            auto *out = reinterpret_cast<QRgb *>(m_thumb.scanLine(y));
            for (int x = 0; x < m_disc.width(); ++x)
                out[x] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), qAlpha(cover[x])));
        }
    }
    return m_thumb;
}

void ColorHueSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF bar = barRect();
    // The surface is filled first because the opaque paint attribute promises that every pixel is
    // drawn.
    p.fillRect(rect(), AppColors::surface);
    p.drawImage(bar.topLeft(), picture());
    const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    const QPointF at = pointOf(m_hue);
    // Uses the same clamp as thumbRect, so the drawn thumb lies inside the patch setHue repaints.
    const QPointF centre(colorPickerSnap(std::clamp(at.x(), 8.0, width() - 8.0), dpr), colorPickerSnap(at.y(), dpr));
    p.drawImage(QPointF(centre.x() - thumbSprite / 2.0, centre.y() - thumbSprite / 2.0),
                thumb(QColor::fromHsvF(float(m_hue), 1.0f, 1.0f), dpr));
    colorPickerStampRing(p, m_ring, centre, 8, dpr);
}

void ColorHueSlider::pickAt(QPointF pos)
{
    const QRectF bar = barRect();
    // Measured from the bar's left edge: on a 300-wide bar a press at x 390 gives 1.3, clamped to
    // 1.
    const double hue = bar.width() > 0 ? colorPickerClamp01((pos.x() - bar.left()) / bar.width()) : 0;
    setHue(hue);
    Q_EMIT picked(hue);
}

void ColorHueSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    pickAt(event->position());
}

void ColorHueSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        pickAt(event->position());
}

void ColorHueSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        pickAt(event->position());
        Q_EMIT released();
    }
}

// ---- the dialog ----

ColorPickerDialog::ColorPickerDialog(QWidget *anchor, const QColor &start)
    : SizedDialog(contentWidth + 48, 0.9, anchor), m_pending(start.isValid() ? start : AppColors::primary)
{
    setObjectName(QStringLiteral("colorPicker"));
    setHeading(QStringLiteral("Pick a colour"));
    QFont hf = heading()->font();
    hf.setPixelSize(15);
    hf.setWeight(QFont::Medium);
    heading()->setFont(hf);

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("colorPickerColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    m_area = new ColorSvArea(column);
    m_hue = new ColorHueSlider(column);
    layout->addWidget(m_area, 0, Qt::AlignHCenter);
    layout->addWidget(m_hue, 0, Qt::AlignHCenter);

    auto *hexRow = new QWidget(column);
    hexRow->setFixedWidth(ColorSvArea::side);
    auto *hexLayout = new QHBoxLayout(hexRow);
    hexLayout->setContentsMargins(0, 0, 0, 0);
    hexLayout->setSpacing(8);
    auto *hash = new QLabel(QStringLiteral("#"), hexRow);
    hash->setTextFormat(Qt::PlainText);
    hash->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.54))));
    m_hex = new QLineEdit(hexRow);
    m_hex->setObjectName(QStringLiteral("colorHexField"));
    // Nine characters leave room for a "#" and blanks around the six digits, which parseHex
    // strips.
    m_hex->setMaxLength(9);
    m_hex->setFont(AppFonts::fixedWidth());
    m_hex->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; color: #ffffff; border: 1px solid %2;"
                                        " border-radius: 0px; padding: 7px 10px; }"
                                        "QLineEdit:focus { border: 1px solid %3; }")
                             .arg(AppColors::css(AppColors::inputFill), AppColors::css(AppColors::border),
                                  AppColors::css(AppColors::primary)));
    hexLayout->addWidget(hash);
    hexLayout->addWidget(m_hex, 1);
    layout->addWidget(hexRow, 0, Qt::AlignHCenter);
    content()->addWidget(column);

    auto *footer = new QWidget(box());
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), footer);
    m_cancel->setObjectName(QStringLiteral("colorCancel"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                           " padding: 9px 14px; font-weight: 500; }"
                                           "QPushButton:hover { background-color: %2; }")
                                .arg(AppColors::css(AppColors::white(0.54)), AppColors::css(AppColors::white(0.06))));
    m_apply = new QPushButton(QStringLiteral("Apply"), footer);
    m_apply->setObjectName(QStringLiteral("colorApply"));
    m_apply->setCursor(Qt::PointingHandCursor);
    m_apply->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none;"
                                          " padding: 9px 20px; font-weight: 600; }"
                                          "QPushButton:hover { background-color: %3; }")
                               .arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::onPrimary),
                                    AppColors::css(AppColors::primary.lighter(110))));
    // No button is default or auto-default, so Enter in the hex field presses neither.
    for (QPushButton *b : {m_cancel, m_apply}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    row->addWidget(m_cancel);
    row->addWidget(m_apply);
    setFooter(footer);

    // The controls show the start colour; the pending colour stays the start colour itself until
    // the user changes something.
    double h = 0, s = 0, v = 0;
    // Fallback hue 0: a grey start colour shows hue 0 on the slider.
    colorPickerHsvOf(m_pending, 0, h, s, v);
    m_hue->setHue(h);
    m_area->setHue(h);
    m_area->setSaturationValue(s, v);
    // mid(1) drops the "#", which the label beside the field shows.
    m_hex->setText(hexOf(m_pending).mid(1));

    m_hexTimer = new QTimer(this);
    m_hexTimer->setSingleShot(true);
    m_hexTimer->setInterval(16);
    connect(m_hexTimer, &QTimer::timeout, this, &ColorPickerDialog::showPendingInHexBar);
    // On release the waiting refresh is dropped and the bar is written now, so it shows the final
    // colour.
    connect(m_area, &ColorSvArea::released, this, [this] {
        m_hexTimer->stop();
        showPendingInHexBar();
    });
    connect(m_hue, &ColorHueSlider::released, this, [this] {
        m_hexTimer->stop();
        showPendingInHexBar();
    });

    connect(m_area, &ColorSvArea::picked, this, [this](double sat, double val) {
        // The area's own hue is combined with the picked saturation and value.
        setPending(colorPickerFromHsv(m_area->hue(), sat, val));
    });
    connect(m_hue, &ColorHueSlider::picked, this, [this](double hue) {
        // The area takes the new hue first so its picture follows; its saturation and value are
        // kept.
        m_area->setHue(hue);
        setPending(colorPickerFromHsv(hue, m_area->saturation(), m_area->value()));
    });
    // textEdited fires only for typing, not for setText in showPendingInHexBar, so refreshing the
    // bar does not feed back here.
    connect(m_hex, &QLineEdit::textEdited, this, [this](const QString &text) {
        // What the user types is never overwritten by a late update from a drag.
        m_hexTimer->stop();
        const QColor typed = parseHex(text);
        // Incomplete or invalid text leaves the controls and the pending colour as they were.
        if (!typed.isValid())
            return;
        double th = 0, ts = 0, tv = 0;
        // The area's current hue is the fallback, so typing a grey keeps the hue shown.
        colorPickerHsvOf(typed, m_area->hue(), th, ts, tv);
        m_hue->setHue(th);
        m_area->setHue(th);
        m_area->setSaturationValue(ts, tv);
        // Stored as parsed, not rebuilt from HSV, so Apply returns exactly the typed colour.
        m_pending = typed;
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_apply, &QPushButton::clicked, this, [this] { applyPending(); });
}

void ColorPickerDialog::setPending(const QColor &color)
{
    m_pending = color;
    // While the pointer is dragged the bar follows at most once a frame; the pending colour itself
    // is always the latest.
    if (!m_hexTimer->isActive())
        m_hexTimer->start();
}

void ColorPickerDialog::showPendingInHexBar() { m_hex->setText(hexOf(m_pending).mid(1)); }

void ColorPickerDialog::applyPending()
{
    const QColor chosen = m_pending;
    // Emitted before closing, so its slots run while the dialog is still open.
    Q_EMIT applied(chosen);
    done(QDialog::Accepted);
}

ColorPickerDialog *ColorPickerDialog::current(QWidget *anchor)
{
    const QList<DialogFrame *> frames = DialogFrame::shown(anchor);
    // Searched from the end of the list, so the last listed picker is returned.
    for (auto it = frames.crbegin(); it != frames.crend(); ++it)
        if (auto *d = qobject_cast<ColorPickerDialog *>(*it))
            return d;
    return nullptr;
}

QString ColorPickerDialog::hexOf(const QColor &color)
{
    // The mask drops alpha and the width pads with zeros: QColor(255, 8, 0) gives "#ff0800".
    return QStringLiteral("#%1").arg(color.rgb() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toLower();
}

QColor ColorPickerDialog::parseHex(const QString &text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (digits.size() != 6)
        return {};
    // Every character is checked, so only 0-9, a-f and A-F pass, whatever toUInt would accept.
    for (QChar c : digits)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return {};
    bool ok = false;
    const uint rgb = digits.toUInt(&ok, 16);
    if (!ok)
        return {};
    // Alpha is forced opaque: " #A1b2C3 " trims to A1b2C3, giving the colour 0xa1b2c3.
    return QColor::fromRgba(0xFF000000u | rgb);
}

void ColorPickerDialog::pick(QWidget *anchor, const QColor &start, std::function<void(const QColor &)> onApply)
{
    // Without an anchor or its window nothing opens and the callback never runs.
    if (!anchor || !anchor->window())
        return;
    auto *dialog = new ColorPickerDialog(anchor, start);
    // The dialog is the connection's context, so the connection goes with it; the callback is
    // moved into the lambda.
    QObject::connect(dialog, &ColorPickerDialog::applied, dialog, [callback = std::move(onApply)](const QColor &c) {
        if (!callback)
            return;
        // Exceptions from the callback are caught and logged here instead of passing through the
        // signal emission.
        try {
            callback(c);
        } catch (const std::exception &e) {
            qWarning("colour picker: applying the colour failed: %s", e.what());
        } catch (...) {
            qWarning("colour picker: applying the colour failed");
        }
    });
    // finished follows every close (Apply, Cancel, Escape); hiding and then deleteLater frees each
    // dialog after its close handling returns.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog](int) {
        dialog->hide();
        dialog->deleteLater();
    });
    // open() shows the dialog window-modal and returns at once, so pick reports nothing to its
    // caller.
    dialog->open();
    dialog->setFocus(Qt::PopupFocusReason);
}
