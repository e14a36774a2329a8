// Media item segments: the generated record through a real file, replacing the
// segments of a file, and the signals document.
#include "app/db/tables/media_item_segments.h"
#include "tests/db/library_table_fixture.h"

#include <QHash>

namespace {

using namespace vlx;
using namespace vlx::test;

using SegmentsTest = LibraryFileTest;

const QString kVideo = QStringLiteral("/tv/show/S01E01.mkv");

TEST_F(SegmentsTest, TheRecordRoundTripsWithValueEqualityAndItsJsonMap) {
    MediaItemSegment segment = VLX_TEST_FILLED(MediaItemSegment, VLX_MEDIA_ITEM_SEGMENTS_COLUMNS);
    // The id is written as given, so the record read back can be compared whole, id included.
    segment.id = 3;
    ASSERT_TRUE(insertRow(db(), MediaItemSegments::definition(),
                          MediaItemSegments::cells(MediaItemSegments::asCompanion(segment)), InsertMode::Plain));
    const MediaItemSegment stored = onlyRow<MediaItemSegments>();
    EXPECT_EQ(stored, segment);
    // Equal records have to hash alike, or a QHash could not find one by the other.
    EXPECT_EQ(qHash(stored), qHash(segment));
    EXPECT_EQ(keysOf(toJsonMap(stored)),
              (std::vector<std::string>{"id", "filePath", "kind", "startMs", "endMs", "confidence",
                                        "detectorSignalsJson", "detectedAt", "reviewStatus"}));
    // The filler counts columns from 0 at the id, so confidence, the sixth, has n = 5 and gets 100
    // + 5 + 0.25 = 105.25. The texts follow the same count: filePath-1, kind-2.
    EXPECT_EQ(toJsonMap(stored)["confidence"], 105.25);
    EXPECT_TRUE(
        recordText(stored).startsWith(QStringLiteral("MediaItemSegment(id: 3, filePath: filePath-1, kind: kind-2, ")));

    // A record without signals leaves the column out of its insert.
    segment.detectorSignalsJson = std::nullopt;
    EXPECT_TRUE(MediaItemSegments::asCompanion(segment).detectorSignalsJson.isAbsent());
}

TEST_F(SegmentsTest, ANewDetectionReplacesEverySegmentOfTheFileOnly) {
    const QString signalText = detectorSignalsJson({QStringLiteral("black_frames"), QStringLiteral("silence")});
    // The document is compact JSON without spaces, and the signals keep the order in which they
    // were given.
    EXPECT_EQ(signalText, QStringLiteral(R"({"signals":["black_frames","silence"]})"));
    const QString other = QStringLiteral("/tv/show/S01E02.mkv");
    ASSERT_TRUE(replaceSegmentsOfFile(
        db(), kVideo,
        {mediaItemSegmentInsert(kVideo, QStringLiteral("intro"), 0, 60000, 0.9, sampleTime()),
         mediaItemSegmentInsert(kVideo, QStringLiteral("credits"), 1300000, 1320000, 0.7, sampleTime())}));
    // A second file with a segment of its own shows at the end that replacing works by path and
    // leaves other files alone.
    ASSERT_TRUE(replaceSegmentsOfFile(
        db(), other, {mediaItemSegmentInsert(other, QStringLiteral("recap"), 0, 1000, 0.5, sampleTime())}));

    auto removed = replaceSegmentsOfFile(
        db(), kVideo,
        {mediaItemSegmentInsert(kVideo, QStringLiteral("ad_break"), 900000, 960000, 0.82, sampleTime(1), signalText),
         mediaItemSegmentInsert(kVideo, QStringLiteral("ad_break"), 300000, 290000, 0.82, sampleTime(1), signalText)});
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(*removed, 2);

    auto segments = segmentsOfFile(db(), kVideo);
    ASSERT_TRUE(segments.has_value());
    // Intro and credits are gone and only the two ad breaks remain; had the new segments been
    // added to the old ones, there would be four.
    ASSERT_EQ(segments->size(), 2u);
    // Segments come back by their start and not by insertion: the one starting at 300000 was
    // handed over second, after the one at 900000.
    EXPECT_EQ((*segments)[0].startMs, 300000);
    EXPECT_EQ((*segments)[0].endMs, 290000);  // an end before its start is kept as it came
    // No review status was passed when the insert was built, so this is the state in which a new
    // segment begins.
    EXPECT_EQ((*segments)[0].reviewStatus, QStringLiteral("pending"));
    EXPECT_EQ((*segments)[1].detectorSignalsJson, QStringLiteral(R"({"signals":["black_frames","silence"]})"));
    EXPECT_EQ(count("SELECT count(*) FROM media_item_segments WHERE file_path = ?", {other}), 1);
}

}  // namespace
