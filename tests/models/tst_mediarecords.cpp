// The media library's records: the item's strict reading, its size rules and labels, and the
// answer's lists.
#include "models/medialibraryitem.h"
#include "platform/json.h"

#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
// Builds a complete, valid media item. Any extra text goes just before the closing brace, so it
// must begin with a comma, since createdAt has none after it.
Json mediaItem(const char *extra = "")
{
    const std::string text = std::string(R"({"id": 7, "name": "logo.png", "url": "https://cdn.test/logo.png",)"
                                         R"( "mimeType": "image/png", "size": 2048, "category": "Loghi",)"
                                         R"( "description": null, "createdAt": "2025-03-05T10:00:00Z")")
                             + extra + "}";
    return json::parse(QByteArray::fromStdString(text));
}
} // namespace

class TestMediaRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows pin the size label: nothing for zero or less, whole bytes below 1024, and whole
    // kilobytes rounded half up below 1048576, then megabytes with one decimal. 1535/1024 is
    // 1.499, so 1 KB, and 1536/1024 is 1.5, so 2 KB. 1048575 bytes is 1023.999 KB, so 1024 KB, and
    // 5000000 bytes is 4.77 MB, so 4.8 MB.
    void sizeLabel_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("label");
        QTest::newRow("zero") << qint64(0) << QString();
        QTest::newRow("negative") << qint64(-5) << QString();
        QTest::newRow("one") << qint64(1) << u"1 B"_s;
        QTest::newRow("1023") << qint64(1023) << u"1023 B"_s;
        QTest::newRow("1024") << qint64(1024) << u"1 KB"_s;
        QTest::newRow("1535 rounds down") << qint64(1535) << u"1 KB"_s;
        QTest::newRow("1536 rounds up") << qint64(1536) << u"2 KB"_s;
        QTest::newRow("1048575") << qint64(1048575) << u"1024 KB"_s;
        QTest::newRow("1048576") << qint64(1048576) << u"1.0 MB"_s;
        QTest::newRow("5000000") << qint64(5000000) << u"4.8 MB"_s;
        // The largest qint64 is just under 2^63 bytes, which is 2^43 MB, printed as
        // 8796093022208.0.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << u"8796093022208.0 MB"_s;
    }
    void sizeLabel()
    {
        QFETCH(qint64, size);
        QFETCH(QString, label);
        QCOMPARE(MediaLibraryItem::sizeLabel(size), label);
    }

    // The full item reads every field as given, and its image/png type makes it an image.
    void reads()
    {
        const MediaLibraryItem m = MediaLibraryItem::fromJson(mediaItem());
        QCOMPARE(m.id, 7);
        QCOMPARE(m.name, u"logo.png"_s);
        QCOMPARE(m.url, u"https://cdn.test/logo.png"_s);
        QCOMPARE(m.mimeType, u"image/png"_s);
        QCOMPARE(m.size, 2048);
        QCOMPARE(m.category, std::optional<QString>(u"Loghi"_s));
        QVERIFY(m.isImage());
    }

    // A null name and url read as empty text. A missing mimeType, size and category fall back to
    // application/octet-stream, 0 and absent. A createdAt with milliseconds still reads.
    void defaults()
    {
        const MediaLibraryItem m =
            MediaLibraryItem::fromJson(json::parse(QByteArray(R"({"id": 1, "name": null, "url": null,)"
                                                              R"( "createdAt": "2025-03-05T10:00:00.000Z"})")));
        QCOMPARE(m.name, QString());
        QCOMPARE(m.url, QString());
        QCOMPARE(m.mimeType, u"application/octet-stream"_s);
        QCOMPARE(m.size, 0);
        QVERIFY(!m.category);
        QVERIFY(!m.isImage());
    }

    // size takes any JSON number, cut toward zero and clamped to the qint64 range. So 1e30 and the
    // largest unsigned 64-bit value both give the qint64 maximum, and null gives 0.
    void size_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("size");
        QTest::newRow("integer") << u"12"_s << qint64(12);
        QTest::newRow("fraction cut") << u"12.9"_s << qint64(12);
        QTest::newRow("negative fraction cut toward zero") << u"-3.7"_s << qint64(-3);
        QTest::newRow("null") << u"null"_s << qint64(0);
        QTest::newRow("too large") << u"1e30"_s << std::numeric_limits<qint64>::max();
        QTest::newRow("too small") << u"-1e30"_s << std::numeric_limits<qint64>::min();
        QTest::newRow("largest unsigned") << u"18446744073709551615"_s << std::numeric_limits<qint64>::max();
    }
    void size()
    {
        QFETCH(QString, value);
        QFETCH(qint64, size);
        Json j = mediaItem();
        // Only size is replaced, so each row differs from the valid item in that one field.
        j["size"] = json::parse(value);
        QCOMPARE(MediaLibraryItem::fromJson(j).size, size);
    }

    // Each row breaks one field of the valid item. size must be a number, createdAt must be
    // present and readable, and id must be a JSON integer, so 7.0 fails. The texts may be null but
    // not of another kind.
    void fails_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // "<absent>" removes the key
        QTest::newRow("size as text") << u"size"_s << u"\"12\""_s;
        QTest::newRow("size as bool") << u"size"_s << u"true"_s;
        QTest::newRow("no createdAt") << u"createdAt"_s << u"<absent>"_s;
        QTest::newRow("null createdAt") << u"createdAt"_s << u"null"_s;
        QTest::newRow("unreadable createdAt") << u"createdAt"_s << u"\"soon\""_s;
        QTest::newRow("description number") << u"description"_s << u"5"_s;
        QTest::newRow("no id") << u"id"_s << u"<absent>"_s;
        QTest::newRow("id fraction") << u"id"_s << u"7.0"_s;
        QTest::newRow("name number") << u"name"_s << u"3"_s;
        QTest::newRow("url object") << u"url"_s << u"{}"_s;
        QTest::newRow("mimeType number") << u"mimeType"_s << u"1"_s;
        QTest::newRow("category list") << u"category"_s << u"[]"_s;
    }
    void fails()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Json j = mediaItem();
        // The key is removed when value is "<absent>"; otherwise it is overwritten with the parsed
        // value.
        if (value == u"<absent>"_s)
            j.erase(key.toStdString());
        else
            j[key.toStdString()] = json::parse(value);
        QVERIFY_THROWS_EXCEPTION(AppError, MediaLibraryItem::fromJson(j));
    }

    // isImage looks for the exact, case-sensitive prefix image/ with its slash.
    void isImage_data()
    {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<bool>("image");
        QTest::newRow("png") << u"image/png"_s << true;
        QTest::newRow("svg") << u"image/svg+xml"_s << true;
        QTest::newRow("capital") << u"Image/png"_s << false;
        QTest::newRow("no slash") << u"image"_s << false;
        QTest::newRow("pdf") << u"application/pdf"_s << false;
    }
    void isImage()
    {
        QFETCH(QString, mime);
        QFETCH(bool, image);
        MediaLibraryItem m;
        m.mimeType = mime;
        QCOMPARE(m.isImage(), image);
    }

    void reply()
    {
        // An object without items reads as an empty result instead of failing.
        Json r = Json::object();
        QCOMPARE(MediaResult::fromReply(r).items.size(), 0);
        r["items"] = Json::array({mediaItem()});
        // Category elements are turned into text, so 5 becomes "5", and the empty text is kept as
        // an entry.
        r["categories"] = Json::array({"Loghi", 5, ""});
        const MediaResult result = MediaResult::fromReply(r);
        QCOMPARE(result.items.size(), 1);
        QCOMPARE(result.categories, (QStringList{u"Loghi"_s, u"5"_s, QString()}));
    }

    // items must be a list of objects, and categories, when present, a list; anything else throws
    // AppError.
    void replyFails_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("items object") << uR"({"items": {}})"_s;
        QTest::newRow("items text") << uR"({"items": "none"})"_s;
        QTest::newRow("element not object") << uR"({"items": [3]})"_s;
        QTest::newRow("categories text") << uR"({"items": [], "categories": "Loghi"})"_s;
    }
    void replyFails()
    {
        QFETCH(QString, body);
        QVERIFY_THROWS_EXCEPTION(AppError, MediaResult::fromReply(json::parse(body)));
    }
};

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication, since nothing in this file needs a
// GUI.
QTEST_GUILESS_MAIN(TestMediaRecords)
#include "tst_mediarecords.moc"
