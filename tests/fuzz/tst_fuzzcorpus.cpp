// Every fuzz harness replayed over its corpus (the seeds and every crashing input found, kept
// beside it), through the same function the fuzzer calls, so that a fixed crash cannot return.
#include "fuzz/fuzz_iso8601.cpp"
#include "fuzz/fuzz_json.cpp"
#include "fuzz/fuzz_records.cpp"
#include "fuzz/fuzz_reply.cpp"
#include "fuzz/fuzz_sse.cpp"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
using Harness = void (*)(const uint8_t *, size_t);
}
// Registers the function-pointer type with Qt's meta-type system, so a QTest data column can hold
// it and QFETCH can read it back.
Q_DECLARE_METATYPE(Harness)

class TestFuzzCorpus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a folder under the corpus directory with the function the fuzzer calls for
    // it. The row name is what a failure report shows.
    void corpus_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<Harness>("harness");
        QTest::newRow("event stream") << QStringLiteral("sse") << Harness(&fuzzing::sse);
        QTest::newRow("json and records") << QStringLiteral("json") << Harness(&fuzzing::jsonRecords);
        QTest::newRow("iso-8601") << QStringLiteral("iso8601") << Harness(&fuzzing::isoInstants);
        QTest::newRow("record readers") << QStringLiteral("records") << Harness(&fuzzing::records);
        QTest::newRow("replies") << QStringLiteral("reply") << Harness(&fuzzing::replies);
    }
    void corpus()
    {
        QFETCH(QString, folder);
        QFETCH(Harness, harness);
        // The path starts from the test's source directory, not its build directory, so the corpus
        // is read from where its files are kept.
        const QDir dir(QStringLiteral(QT_TESTCASE_SOURCEDIR "/tests/fuzz/corpus/") + folder);
        // The files are sorted by name, so every run replays them in the same order.
        const QStringList names = dir.entryList(QDir::Files, QDir::Name);
        // A missing or empty folder fails the row and prints its path, so a misplaced corpus
        // cannot pass by replaying nothing.
        QVERIFY2(!names.isEmpty(), qPrintable(dir.path()));
        for (const QString &name : names) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            // A std::exception fails the row with the file's name and message. A real crash still
            // ends the whole test process.
            try {
                harness(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
            } catch (const std::exception &e) {
                QFAIL(qPrintable(name + QStringLiteral(": ") + QString::fromUtf8(e.what())));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"
