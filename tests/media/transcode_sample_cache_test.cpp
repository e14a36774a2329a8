/*
 * Stores transcode measurements through the sample cache, or feeds it prepared JSON, and checks
 * what comes back. Most tests work on one file in a temporary folder and read it through a new
 * cache object, so the result has to come from disk rather than from the object that wrote it. The
 * sample's time matters throughout, because age decides which entries give way when the byte or
 * count limit is reached.
 */
#include "app/media/transcode/transcode_sample_cache.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// The values are given by position and must follow the member order of TranscodeSample. Only time
// and size vary, so a test controls age and identity and nothing else.
TranscodeSample sampleAt(qint64 msecs, qint64 size = 1'000'000) {
    return {size, -2, QStringLiteral("libx265"), 1500.5, 6000, QStringLiteral("1080p"), 40, 4,
            QDateTime::fromMSecsSinceEpoch(msecs)};
}

TEST(TranscodeSampleCacheTest, StoredSamplesReadBackInANewRunAndKeepTheirPlace) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("transcode_samples.json"));
    {
        // This block ends the first cache before the file is inspected, so the later reads cannot
        // draw on its memory.
        TranscodeSampleCache cache(file);
        EXPECT_TRUE(cache.readSampleCache().empty());
        cache.storeSample(QStringLiteral("/m/B.mkv"), sampleAt(2000));
        cache.storeSample(QStringLiteral("/m/b.mkv"), sampleAt(1000));  // another file on POSIX
        // A second store for the same path replaces the sample but not its position: entry 0 below
        // is still /m/B.mkv, now with size 7, and three stores leave two entries.
        cache.storeSample(QStringLiteral("/m/B.mkv"), sampleAt(3000, 7));
    }
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const auto document = nlohmann::ordered_json::parse(raw.readAll().toStdString());
    EXPECT_EQ(document["schema"], "vlx-transcode-samples");
    EXPECT_EQ(document["version"], 1);
    EXPECT_TRUE(document["exportedAt"].get<std::string>().ends_with("Z"));
    // This has to be an ASSERT, because indexing a const JSON array past its end is undefined
    // behaviour.
    ASSERT_EQ(document["entries"].size(), 2u);
    EXPECT_EQ(document["entries"][0]["path"], "/m/B.mkv");
    EXPECT_EQ(document["entries"][0]["size"], 7);

    TranscodeSampleCache again(file);
    const TranscodeSamples read = again.readSampleCache();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.at(QStringLiteral("/m/B.mkv")), sampleAt(3000, 7));
    EXPECT_EQ(read.at(QStringLiteral("/m/b.mkv")), sampleAt(1000));
}

TEST(TranscodeSampleCacheTest, EntriesOutOfRangeAreSkipped) {
    const nlohmann::ordered_json good = sampleToJson(sampleAt(5), QStringLiteral("/m/a.mkv"));
    // Shows that the unmodified entry is accepted, so each refusal below is due to the one changed
    // field.
    ASSERT_TRUE(sampleFromJson(good).has_value());
    struct Case {
        const char* key;
        nlohmann::ordered_json value;
    };
    // Several values lie just past a limit, such as 4097 characters or 500001 kbps; others have
    // the wrong type, such as a fractional size.
    for (const Case& c : {Case{"path", ""}, Case{"path", std::string(4097, 'p')}, Case{"size", 0},
                          Case{"size", 1.5}, Case{"profile", "x"}, Case{"encoder", std::string(41, 'e')},
                          Case{"videoKbps", 0}, Case{"videoKbps", 500001}, Case{"sourceVideoKbps", -1},
                          Case{"tier", "4k"}, Case{"seconds", 0}, Case{"clips", 0}}) {
        SCOPED_TRACE(c.key);
        nlohmann::ordered_json entry = good;
        entry[c.key] = c.value;
        EXPECT_FALSE(sampleFromJson(entry).has_value());
    }
    nlohmann::ordered_json noTime = good;
    noTime["at"] = "yesterday";
    // An unreadable time does not cost the entry; it becomes the epoch, which ranks it older than
    // any later measurement.
    EXPECT_EQ(sampleFromJson(noTime)->second.at.toMSecsSinceEpoch(), 0);
}

TEST(TranscodeSampleCacheTest, TheFileNeverOutgrowsWhatTheReaderAccepts) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("transcode_samples.json"));
    const QString folder = QStringLiteral("/m/") + QString(3990, QLatin1Char('f')) + QLatin1Char('/');
    // A document just below the limit: long paths, well under the count kept.
    const qint64 entryBytes =
        static_cast<qint64>(sampleToJson(sampleAt(0), folder + QStringLiteral("1000")).dump().size()) + 1;
    // entryBytes includes one byte for the separating comma. Setting aside 200 bytes for the
    // surrounding object and two whole entries keeps the text under the limit, with far less room
    // than the ten additions need.
    const int below = static_cast<int>((kLargestSampleFileBytes - 200) / entryBytes) - 2;
    const int more = 10;
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (int i = 0; i < below; ++i) entries.push_back(sampleToJson(sampleAt(i), folder + QString::number(i)));
    const std::string text =
        nlohmann::ordered_json{{"schema", "vlx-transcode-samples"}, {"version", 1}, {"entries", entries}}.dump();
    ASSERT_LT(static_cast<qint64>(text.size()), kLargestSampleFileBytes);
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.data(), static_cast<qint64>(text.size()));
    }
    {
        TranscodeSampleCache cache(file);
        ASSERT_EQ(cache.readSampleCache().size(), static_cast<std::size_t>(below));
        for (int i = below; i < below + more; ++i) cache.storeSample(folder + QString::number(i), sampleAt(i));
        EXPECT_LT(cache.readSampleCache().size(), static_cast<std::size_t>(below + more));
    }
    EXPECT_LE(QFileInfo(file).size(), kLargestSampleFileBytes);
    const TranscodeSamples read = TranscodeSampleCache(file).readSampleCache();
    // Limits the loss as well: of below + 10 samples, at most 19 may go, so a cache that emptied
    // itself would fail here.
    ASSERT_GT(read.size(), static_cast<std::size_t>(below - more));
    // The oldest measurements made room; the newest are kept.
    EXPECT_TRUE(read.contains(folder + QString::number(below + more - 1)));
    EXPECT_FALSE(read.contains(folder + QStringLiteral("0")));
}

TEST(TranscodeSampleCacheTest, AtMostTwentyThousandAreKeptTheOldestGoingFirst) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("transcode_samples.json"));
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    // Stored newest first, so age and place in the file differ.
    for (int i = 0; i < kMostKeptSamples; ++i) {
        // Times fall as i rises. With a limit of 3 they would be 3, 2 and 1 ms, making /m/0.mkv
        // the newest and the last one written the oldest.
        entries.push_back(sampleToJson(sampleAt(kMostKeptSamples - i), QStringLiteral("/m/%1.mkv").arg(i)));
    }
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(
            nlohmann::ordered_json{{"schema", "vlx-transcode-samples"}, {"version", 1}, {"entries", entries}}.dump()));
    }
    TranscodeSampleCache cache(file);
    cache.storeSample(QStringLiteral("/m/new.mkv"), sampleAt(1'000'000));
    const TranscodeSamples kept = TranscodeSampleCache(file).readSampleCache();
    EXPECT_EQ(static_cast<qsizetype>(kept.size()), kMostKeptSamples);
    EXPECT_TRUE(kept.contains(QStringLiteral("/m/new.mkv")));
    EXPECT_TRUE(kept.contains(QStringLiteral("/m/0.mkv")));
    EXPECT_FALSE(kept.contains(QStringLiteral("/m/%1.mkv").arg(kMostKeptSamples - 1)));  // the oldest
}

TEST(TranscodeSampleCacheTest, OtherDocumentsGiveNoSamples) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("transcode_samples.json"));
    for (const char* text : {"{broken", R"({"schema":"other","version":1,"entries":[]})",
                             R"({"schema":"vlx-transcode-samples","version":2,"entries":[]})"}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
        // The file object is still in scope, so it must be closed here for the text to reach the
        // disk before the cache reads it.
        out.close();
        EXPECT_TRUE(TranscodeSampleCache(file).readSampleCache().empty()) << text;
    }
}

}  // namespace
}  // namespace vlx
