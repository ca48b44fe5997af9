#include "widgets/svpicture.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SVPICTURE_X86 1
#endif

// Every pixel of a hue's picture is value * ((1 - saturation) * white + saturation * pure hue).
// With V the value and G = V * (1 - saturation) in 0..255, a channel whose pure-hue level is c
// comes out as G + (V - G) * c / 255. A pure hue has one channel at 255 (which then reads V), one
// at 0 (which reads G) and one in between: per pixel only that one needs a product.

namespace {

// Rounded x / 255 for x in 0..65535.
inline uint32_t svPictureDiv255(uint32_t x) { return ((x + 128) * 257) >> 16; }

// The level of a pixel centre along a side of `n` pixels, from 255 at the start to 0 at the end.
std::vector<uint8_t> svPictureRamp(int n)
{
    std::vector<uint8_t> out(size_t(std::max(n, 0)) + 32, 0);
    for (int i = 0; i < n; ++i)
        out[size_t(i)] = uint8_t(std::lround(255.0 * (1.0 - (i + 0.5) / n)));
    return out;
}

struct SvPictureHue {
    int level[3]; // red, green, blue of the pure hue
    int hi = -1, mid = -1, lo = -1; // which channel reads V, which the product, which G
};

SvPictureHue svPictureHueOf(double hue)
{
    const QColor pure = QColor::fromHsvF(float(std::clamp(hue, 0.0, 1.0)), 1.0f, 1.0f).toRgb();
    SvPictureHue h{{pure.red(), pure.green(), pure.blue()}};
    for (int c = 0; c < 3; ++c) {
        if (h.level[c] == 255 && h.hi < 0)
            h.hi = c;
        else if (h.level[c] == 0 && h.lo < 0)
            h.lo = c;
        else
            h.mid = c;
    }
    return h;
}

void svPicturePlainRow(uint32_t *out, const uint8_t *white, int n, uint32_t v, const SvPictureHue &h)
{
    for (int x = 0; x < n; ++x) {
        const uint32_t g = svPictureDiv255(v * white[x]);
        const uint32_t k = v - g;
        const uint32_t r = g + svPictureDiv255(k * uint32_t(h.level[0]));
        const uint32_t gr = g + svPictureDiv255(k * uint32_t(h.level[1]));
        const uint32_t b = g + svPictureDiv255(k * uint32_t(h.level[2]));
        out[x] = 0xFF000000u | (r << 16) | (gr << 8) | b;
    }
}

#ifdef SVPICTURE_X86

// Roles of red, green and blue: 0 reads G, 1 the product, 2 reads V. `grey` holds the row's G.
template<int R, int Gr, int B>
void svPictureSse2Row(uint32_t *out, const uint8_t *grey, const uint8_t *white, int n, uint32_t v, int level)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i v8 = _mm_set1_epi8(char(v));
    const __m128i alpha = _mm_set1_epi8(char(0xFF));
    const __m128i half = _mm_set1_epi16(128);
    const __m128i m257 = _mm_set1_epi16(257);
    const __m128i c16 = _mm_set1_epi16(short(level));
    const auto product = [&](__m128i k) { return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(k, c16), half), m257); };
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i *>(grey + x));
        const __m128i k = _mm_sub_epi8(v8, g); // never below zero: G is at most V
        const __m128i mid = _mm_add_epi8(g, _mm_packus_epi16(product(_mm_unpacklo_epi8(k, zero)),
                                                            product(_mm_unpackhi_epi8(k, zero))));
        const __m128i roles[3] = {g, mid, v8};
        // Memory order of a pixel: blue, green, red, alpha.
        const __m128i bgLo = _mm_unpacklo_epi8(roles[B], roles[Gr]);
        const __m128i bgHi = _mm_unpackhi_epi8(roles[B], roles[Gr]);
        const __m128i raLo = _mm_unpacklo_epi8(roles[R], alpha);
        const __m128i raHi = _mm_unpackhi_epi8(roles[R], alpha);
        auto *o = reinterpret_cast<__m128i *>(out + x);
        _mm_storeu_si128(o, _mm_unpacklo_epi16(bgLo, raLo));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLo, raLo));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHi, raHi));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHi, raHi));
    }
    // The pixels after the last whole block: each channel's level back from its role.
    const auto levelOf = [level](int role) { return role == 1 ? level : role == 2 ? 255 : 0; };
    const SvPictureHue rest{{levelOf(R), levelOf(Gr), levelOf(B)}};
    svPicturePlainRow(out + x, white + x, n - x, v, rest);
}

template<int R, int Gr, int B>
__attribute__((target("avx2"))) void svPictureAvx2Row(uint32_t *out, const uint8_t *grey, const uint8_t *white, int n,
                                                       uint32_t v, int level)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i v8 = _mm256_set1_epi8(char(v));
    const __m256i alpha = _mm256_set1_epi8(char(0xFF));
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i m257 = _mm256_set1_epi16(257);
    const __m256i c16 = _mm256_set1_epi16(short(level));
    int x = 0;
    for (; x + 32 <= n; x += 32) {
        // The unpacks work within each 128-bit half; the halves are put back in order on storing.
        const __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(grey + x));
        const __m256i k = _mm256_sub_epi8(v8, g);
        const __m256i ml = _mm256_mulhi_epu16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(k, zero), c16), half), m257);
        const __m256i mh = _mm256_mulhi_epu16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(k, zero), c16), half), m257);
        const __m256i roles[3] = {g, _mm256_add_epi8(g, _mm256_packus_epi16(ml, mh)), v8};
        const __m256i bgLo = _mm256_unpacklo_epi8(roles[B], roles[Gr]);
        const __m256i bgHi = _mm256_unpackhi_epi8(roles[B], roles[Gr]);
        const __m256i raLo = _mm256_unpacklo_epi8(roles[R], alpha);
        const __m256i raHi = _mm256_unpackhi_epi8(roles[R], alpha);
        const __m256i p0 = _mm256_unpacklo_epi16(bgLo, raLo); // pixels 0-3 and 16-19
        const __m256i p1 = _mm256_unpackhi_epi16(bgLo, raLo); // 4-7 and 20-23
        const __m256i p2 = _mm256_unpacklo_epi16(bgHi, raHi); // 8-11 and 24-27
        const __m256i p3 = _mm256_unpackhi_epi16(bgHi, raHi); // 12-15 and 28-31
        auto *o = reinterpret_cast<__m256i *>(out + x);
        _mm256_storeu_si256(o, _mm256_permute2x128_si256(p0, p1, 0x20));
        _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(p2, p3, 0x20));
        _mm256_storeu_si256(o + 2, _mm256_permute2x128_si256(p0, p1, 0x31));
        _mm256_storeu_si256(o + 3, _mm256_permute2x128_si256(p2, p3, 0x31));
    }
    svPictureSse2Row<R, Gr, B>(out + x, grey + x, white + x, n - x, v, level);
}

using SvPictureRow = void (*)(uint32_t *, const uint8_t *, const uint8_t *, int, uint32_t, int);

// The row writer for the channels' roles, for SSE2 or AVX2.
SvPictureRow svPictureRowFor(const SvPictureHue &h, bool avx2)
{
    int role[3];
    role[h.lo] = 0;
    role[h.mid] = 1;
    role[h.hi] = 2;
#define SVPICTURE_ROW(r, g, b)                                                                          \
    if (role[0] == r && role[1] == g && role[2] == b)                                                   \
        return avx2 ? &svPictureAvx2Row<r, g, b> : &svPictureSse2Row<r, g, b>;
    SVPICTURE_ROW(2, 1, 0)
    SVPICTURE_ROW(1, 2, 0)
    SVPICTURE_ROW(0, 2, 1)
    SVPICTURE_ROW(0, 1, 2)
    SVPICTURE_ROW(1, 0, 2)
    SVPICTURE_ROW(2, 0, 1)
#undef SVPICTURE_ROW
    return nullptr;
}

bool svPictureHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

} // namespace

namespace svpicture {

bool available(Kernel kernel)
{
    switch (kernel) {
    case Kernel::Best:
    case Kernel::Plain:
        return true;
#ifdef SVPICTURE_X86
    case Kernel::Sse2:
        return true;
    case Kernel::Avx2:
        return svPictureHasAvx2();
#else
    case Kernel::Sse2:
    case Kernel::Avx2:
        return false;
#endif
    }
    return false;
}

void paint(QImage &image, double hue, Kernel kernel)
{
    if (image.isNull() || image.format() != QImage::Format_RGB32)
        return;
    paint(image, image.width(), hue, kernel);
}

void paint(QImage &image, int width, double hue, Kernel kernel)
{
    if (image.isNull() || image.format() != QImage::Format_RGB32)
        return;
    const int w = std::clamp(width, 0, image.width());
    const int hgt = image.height();
    // The ramps of the last size asked for are kept: a drag asks for the same one every time.
    thread_local std::vector<uint8_t> white;
    thread_local std::vector<uint8_t> value;
    thread_local int rampWidth = -1;
    thread_local int rampHeight = -1;
    if (rampWidth != w) {
        white = svPictureRamp(w);
        rampWidth = w;
    }
    if (rampHeight != hgt) {
        value = svPictureRamp(hgt);
        rampHeight = hgt;
    }
    // Rows are written in whole blocks of 32 pixels where the image's lines have room for them
    // (the picture is then drawn from its first `width` columns).
    const int blockWidth = std::min(image.width(), (w + 31) / 32 * 32);
    const SvPictureHue h = svPictureHueOf(hue);
    if (!available(kernel))
        kernel = Kernel::Plain;
#ifdef SVPICTURE_X86
    if (kernel == Kernel::Best)
        kernel = svPictureHasAvx2() ? Kernel::Avx2 : Kernel::Sse2;
    const bool pureHue = h.hi >= 0 && h.mid >= 0 && h.lo >= 0;
    if (kernel != Kernel::Plain && pureHue) {
        const SvPictureRow row = svPictureRowFor(h, kernel == Kernel::Avx2);
        if (row) {
            // G of every pixel is the same for all hues: worked out once per size.
            thread_local std::vector<uint8_t> grey;
            thread_local QSize greySize;
            const size_t stride = size_t(w) + 32; // room for a whole last block
            if (greySize != QSize(w, hgt)) {
                grey.assign(stride * size_t(hgt), 0);
                for (int y = 0; y < hgt; ++y)
                    for (int x = 0; x < w; ++x)
                        grey[size_t(y) * stride + size_t(x)] = uint8_t(svPictureDiv255(value[size_t(y)] * white[size_t(x)]));
                greySize = QSize(w, hgt);
            }
            for (int y = 0; y < hgt; ++y)
                row(reinterpret_cast<uint32_t *>(image.scanLine(y)), grey.data() + size_t(y) * stride, white.data(),
                    blockWidth, value[size_t(y)], h.level[h.mid]);
            return;
        }
    }
#endif
    for (int y = 0; y < hgt; ++y)
        svPicturePlainRow(reinterpret_cast<uint32_t *>(image.scanLine(y)), white.data(), w, value[size_t(y)], h);
}

} // namespace svpicture
