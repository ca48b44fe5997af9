#pragma once
// The picture of the colour picker's saturation-and-value area for one hue, written pixel by pixel
// into an opaque image: saturation grows from left to right and value from bottom to top, each
// pixel sampled at its centre. A hue's picture is drawn by copying, so the area costs one pass over
// its pixels per new hue instead of a fill and a see-through layer blended on top.
#include <QImage>

namespace svpicture {

// How the pixels are computed: the fastest the processor offers, or one named way (tests compare
// them).
enum class Kernel { Best, Plain, Sse2, Avx2 };

// Whether this processor and build can run a kernel.
bool available(Kernel kernel);

// Writes the picture of `hue` (0..1) over the whole of `image`, which must be Format_RGB32.
void paint(QImage &image, double hue, Kernel kernel = Kernel::Best);
// The same for the first `width` columns only; the columns after them may be written too, up to
// the next multiple of 32 (an image a little wider than its picture is then written in whole blocks).
void paint(QImage &image, int width, double hue, Kernel kernel = Kernel::Best);

} // namespace svpicture
