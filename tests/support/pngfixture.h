#pragma once
// PNG images of any size built from their bytes: one bit a pixel, all black, so that even a very
// large image is a small body and cheap to build (only its decoding is large).
#include <QByteArray>
#include <QtEndian>

namespace testing {

inline quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

inline QByteArray pngChunk(const char *tag, const QByteArray &payload)
{
    QByteArray out(4, '\0');
    qToBigEndian(quint32(payload.size()), out.data());
    const QByteArray body = QByteArray(tag, 4) + payload;
    QByteArray crc(4, '\0');
    qToBigEndian(pngCrc(body), crc.data());
    return out + body + crc;
}

inline QByteArray blackPng(int width, int height)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = 1; // bit depth
    header[9] = 0; // greyscale
    const QByteArray row(1 + (width + 7) / 8, '\0'); // filter byte, then the pixels
    const QByteArray raw = row.repeated(height);
    const QByteArray zlib = qCompress(raw, 9).mid(4); // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib)
        + pngChunk("IEND", {});
}

} // namespace testing
