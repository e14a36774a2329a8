// The A/B comparison's readings: ffprobe's key=value lines, display texts,
// the Summary rows with their winners, each side's verdict and card line, the
// frame statistics and the files handed to the player dialogs.
#include "app/browse/compare/compare_summary.h"
#include "app/browse/compare/compare_tab_rows.h"
#include "app/browse/compare/compare_texts.h"
#include "app/browse/compare/frame_pixels.h"
#include "app/browse/compare/player_file.h"
#include "app/catalog/scan/quality_rules.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Keys are read as Latin-1 and values as UTF-8, so values may hold any character but keys should
// stay plain ASCII.
StreamTable tableOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
    StreamTable table;
    for (const auto& [key, value] : entries) table.insert(QLatin1String(key), QString::fromUtf8(value));
    return table;
}

// A file of `size` bytes in `dir`; its path, or nothing when it cannot be written.
QString fileOfSize(const QTemporaryDir& dir, const QString& name, int size) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // The count written is compared with the size asked for, so a short write also gives an empty
    // path, which callers assert against. The file is closed when it goes out of scope, so its
    // full size is on disk before the path is used.
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'x')) != size) return {};
    return path;
}

// The pointer leads into the caller's vector and is valid only while that vector lives unchanged.
// A null result is also useful: it shows that a row was left out.
const ComparisonRow* rowNamed(const std::vector<ComparisonRow>& rows, const QString& label) {
    for (const ComparisonRow& row : rows) {
        if (row.label == label) return &row;
    }
    return nullptr;
}

TEST(CompareTexts, KeyValueLinesSplitAtTheFirstEqualsAndLaterLinesWin) {
    // Blanks and the carriage return around a line are removed. A line with an empty key or
    // without an equals sign is dropped. "TAG:title=a=b c" keeps its second equals sign in the
    // value, and the later codec_name replaces h264 with hevc.
    const StreamTable table = parseKeyValueLines(QStringLiteral(
        "codec_name=h264\r\n  width=640  \n=orphan\nno equals here\nTAG:title=a=b c\ncodec_name=hevc\n\n"));
    EXPECT_EQ(table, tableOf({{"codec_name", "hevc"}, {"width", "640"}, {"TAG:title", "a=b c"}}));
}

TEST(CompareTexts, BitRatesReadAsBpsKbpsOrMbps) {
    // The unit is chosen before rounding, so 999600 stays in kbps and shows as 1000 kbps, not 1.0
    // Mbps. Zero, negative and unreadable rates all show as a dash.
    const std::pair<const char*, const char*> cases[] = {
        {"640", "640 bps"},
        {"192000", "192 kbps"},
        {"999600", "1000 kbps"},
        {"8500000", "8.5 Mbps"},
        {"N/A", "—"},
        {"0", "—"},
        {"", "—"},
        {"-5", "—"},
        {"1500.7", "2 kbps"},
        {"fast", "—"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(formatBitRateText(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
    }
    EXPECT_EQ(formatBitRate(std::numeric_limits<double>::infinity()), QStringLiteral("—"));
    EXPECT_EQ(formatBitRate(std::nullopt), QStringLiteral("—"));
}

TEST(CompareTexts, AudioFactsShowKilohertzAndKilobits) {
    // Values are rounded to whole units, so 44100 shows as 44 kHz, and 800 is too small for the
    // kilohertz form. Unlike the bit rate text above, "N/A" is passed through as it is; only an
    // empty value becomes a dash.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"sample_rate", "48000", "48 kHz"},
        {"sample_rate", "44100", "44 kHz"},
        {"sample_rate", "800", "800"},
        {"bit_rate", "127999", "128 kbps"},
        {"bit_rate", "N/A", "N/A"},
        {"channels", "", "—"},
        {"channels", "6", "6"},
    };
    for (const auto& [key, text, shown] : cases) {
        EXPECT_EQ(audioFieldText(QLatin1String(key), QString::fromUtf8(text)), QString::fromUtf8(shown))
            << key << " " << text;
    }
}

TEST(CompareTexts, ShortPathsKeepTwentyCharactersAndCutLongerOnes) {
    // The three paths have 19, 20 and 21 characters. The last is one over the limit and becomes an
    // ellipsis followed by its final 18 characters.
    EXPECT_EQ(shortPathText(QStringLiteral("/media/films/a1.mkv")), QStringLiteral("/media/films/a1.mkv"));
    EXPECT_EQ(shortPathText(QStringLiteral("/media/films/ab1.mkv")), QStringLiteral("/media/films/ab1.mkv"));
    EXPECT_EQ(shortPathText(QStringLiteral("/media/films/abc1.mkv")), QStringLiteral("…dia/films/abc1.mkv"));
}

TEST(CompareSummary, CodecsRankByTheFirstKeyTheirNameContains) {
    EXPECT_GT(videoCodecRank(QStringLiteral("hevc")), videoCodecRank(QStringLiteral("h264")));
    EXPECT_EQ(videoCodecRank(QStringLiteral("vc1")), videoCodecRank(QStringLiteral("mpeg4")));
    EXPECT_LT(videoCodecRank(QStringLiteral("mpeg2video")), videoCodecRank(QStringLiteral("prores")));
    EXPECT_EQ(videoCodecRank(QStringLiteral("AV1")), 5);
    // "eac3" also contains "ac3", so the longer key has to be tried first or E-AC-3 would get the
    // lower rank of AC-3.
    EXPECT_EQ(audioCodecRank(QStringLiteral("eac3")), 3);
    EXPECT_EQ(audioCodecRank(QStringLiteral("flac")), 1);
    EXPECT_EQ(audioCodecRank(QStringLiteral("TrueHD")), 5);
}

TEST(CompareSummary, NoRowsWhenNeitherSideHasVideo) {
    CompareAnalysis analysis;
    // Audio on one side is not enough: without a video stream on either side the whole list stays
    // empty.
    analysis.audioA = tableOf({{"codec_name", "aac"}});
    PlayerFile a = PlayerFile::fromPath(QStringLiteral("/nowhere/a.mkv"));
    PlayerFile b = PlayerFile::fromPath(QStringLiteral("/nowhere/b.mkv"));
    EXPECT_TRUE(summaryRows(analysis, a, b).empty());
}

TEST(CompareSummary, RowsCompareBothSidesAndNameTheWinner) {
    CompareAnalysis analysis;
    // The stream's own rate is unreadable here, so the overall bitrate has to come from the
    // container's 8500000. Side B is the reverse: its container has no rate, and the stream's 900
    // is used.
    analysis.videoA = tableOf({{"codec_name", "hevc"},
                               {"width", "1920"},
                               {"height", "1080"},
                               {"color_transfer", "arib-std-b67"},
                               {"bit_rate", "N/A"}});
    analysis.formatA = tableOf({{"bit_rate", "8500000"}, {"size", "1048576"}});
    analysis.audioA = tableOf({{"codec_name", "eac3"}, {"bit_rate", "640000"}});
    // A width of 0 and no height make the resolution unknown, so A's known one wins.
    analysis.videoB =
        tableOf({{"codec_name", "h264"}, {"width", "0"}, {"color_transfer", "bt709"}, {"bit_rate", "900"}});
    analysis.formatB = tableOf({{"bit_rate", "N/A"}});
    analysis.audioB = tableOf({{"codec_name", "ac3"}});
    PlayerFile a = PlayerFile::fromPath(QStringLiteral("/nowhere/a.mkv"));
    PlayerFile b = PlayerFile::fromPath(QStringLiteral("/nowhere/b.mkv"));

    const auto rows = summaryRows(analysis, a, b);
    ASSERT_EQ(rows.size(), 7u);
    // Overall bitrate and file size name no winner although the sides differ, since neither a
    // larger file nor a higher total rate is treated as better. The audio bitrate does have one:
    // A's known rate beats B's missing one.
    const std::tuple<const char*, const char*, const char*, CompareWinner> expected[] = {
        {"Resolution", "1920×1080", "—", CompareWinner::a},
        {"Video codec", "HEVC", "H264", CompareWinner::a},
        {"Overall bitrate", "8.5 Mbps", "900 bps", CompareWinner::none},
        {"HDR", "Yes", "No", CompareWinner::a},
        {"File size", "1.0 MB", "—", CompareWinner::none},
        {"Audio codec", "EAC3", "AC3", CompareWinner::a},
        {"Audio bitrate", "640 kbps", "—", CompareWinner::a},
    };
    // The size asserted above equals the number of expected entries, which keeps the index within
    // both lists.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const auto& [label, textA, textB, winner] = expected[index];
        EXPECT_EQ(rows[index].label, QLatin1String(label));
        EXPECT_EQ(rows[index].textA, QString::fromUtf8(textA)) << label;
        EXPECT_EQ(rows[index].textB, QString::fromUtf8(textB)) << label;
        EXPECT_EQ(rows[index].winner, winner) << label;
    }
    // B's size came from the disk, where the file does not exist: asked once.
    EXPECT_TRUE(b.sizeKnown());
}

TEST(CompareSummary, FileSizeFallsBackToThePlayerFileAndAudioBitRateRowNeedsOneSide) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = fileOfSize(dir, QStringLiteral("b.mkv"), 2048);
    ASSERT_FALSE(path.isEmpty());

    CompareAnalysis analysis;
    // Neither container table gives a size, so both sizes must come from the player files.
    analysis.videoA = tableOf({{"codec_name", "h264"}});
    analysis.videoB = tableOf({{"codec_name", "h264"}});
    MediaItem item;
    item.originalPath = QStringLiteral("/nowhere/a.mkv");
    item.fileName = QStringLiteral("a.mkv");
    // Side A's path doesn't exist, so its size can only be the stored one: 5000 / 1024 is 4.88,
    // shown as 4.9 KB. Side B is read from disk: 2048 bytes make 2.0 KB.
    item.fileSize = 5000;
    PlayerFile a = PlayerFile::fromItem(item);
    PlayerFile b = PlayerFile::fromPath(path);

    const auto rows = summaryRows(analysis, a, b);
    const ComparisonRow* size = rowNamed(rows, QStringLiteral("File size"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->textA, QStringLiteral("4.9 KB"));
    EXPECT_EQ(size->textB, QStringLiteral("2.0 KB"));
    // With no audio rate on either side the row is left out entirely, where one known side was
    // enough to keep it in the test above.
    EXPECT_EQ(rowNamed(rows, QStringLiteral("Audio bitrate")), nullptr);
    // Equal codecs have equal ranks, so nobody wins.
    EXPECT_EQ(rowNamed(rows, QStringLiteral("Video codec"))->winner, CompareWinner::none);
}

TEST(CompareSummary, HdrRowUsesTheSharedHdrReadingDolbyVisionIncluded) {
    // The transfer alone doesn't decide. A Dolby Vision tag makes a bt709 stream HDR, and a Dolby
    // Vision configuration record does so with no transfer at all. An empty table reads as not
    // HDR.
    const std::pair<StreamTable, bool> cases[] = {
        {tableOf({{"color_transfer", "smpte2084"}}), true},
        {tableOf({{"color_transfer", "arib-std-b67"}}), true},
        {tableOf({{"color_transfer", "bt709"}}), false},
        {tableOf({{"color_transfer", "bt709"}, {"codec_tag_string", "dvh1"}}), true},
        {tableOf({{"side_data_type", "DOVI configuration record"}, {"dv_profile", "8"}}), true},
        {tableOf({}), false},
    };
    for (const auto& [video, hdr] : cases) {
        EXPECT_EQ(videoTableIsHdr(video), hdr) << video.value(QStringLiteral("color_transfer")).toStdString();
    }
}

TEST(CompareSummary, VerdictNeedsSizeRateAndBitRateAndTakesTheContainerRateLast) {
    const StreamTable video =
        tableOf({{"codec_name", "h264"}, {"width", "640"}, {"height", "360"}, {"avg_frame_rate", "25/1"}});
    // 538 kbps over 640×360 at 25 fps is about 0.093 bits per pixel.
    EXPECT_EQ(compareVerdictFor(video, tableOf({{"bit_rate", "538000"}})), QualityVerdict::good);
    StreamTable withOwnRate = video;
    // The stream's own rate goes before the container's. 60000 / (640 × 360 × 25) is about 0.010
    // bits per pixel, so the verdict turns to over-compressed although the container still says
    // 538000.
    withOwnRate.insert(QStringLiteral("bit_rate"), QStringLiteral("60000"));
    EXPECT_EQ(compareVerdictFor(withOwnRate, tableOf({{"bit_rate", "538000"}})), QualityVerdict::overCompressed);
    EXPECT_EQ(compareVerdictFor(video, {}), QualityVerdict::unknown);
    StreamTable unknownRate = video;
    // Both frame rate keys are set to 0/0, so neither can stand in for the other, and without a
    // rate there are no bits per pixel to judge.
    unknownRate.insert(QStringLiteral("avg_frame_rate"), QStringLiteral("0/0"));
    unknownRate.insert(QStringLiteral("r_frame_rate"), QStringLiteral("0/0"));
    EXPECT_EQ(compareVerdictFor(unknownRate, tableOf({{"bit_rate", "538000"}})), QualityVerdict::unknown);

    const QualityLine good = qualityLineFor(withOwnRate, tableOf({{"bit_rate", "3900000"}}));
    // The card shows the container's rate, the verdict uses the stream's.
    EXPECT_EQ(good.text, QStringLiteral("Over-compressed (3.90 Mbps)"));
    // An unknown verdict shows no rate in brackets, even though the container has one.
    EXPECT_EQ(qualityLineFor(unknownRate, tableOf({{"bit_rate", "538000"}})).text, QStringLiteral("No data"));
    StreamTable large = video;
    // 3900000 / (640 × 360 × 25) is about 0.68 bits per pixel, well above what counts as good.
    // With an empty container table the card shows the stream's rate instead.
    large.insert(QStringLiteral("bit_rate"), QStringLiteral("3900000"));
    EXPECT_EQ(qualityLineFor(large, {}).text, QStringLiteral("Larger than needed (3.90 Mbps)"));
}

TEST(CompareSummary, StoredHdrTextsAgreeWithTheStoredColumnReading) {
    // Besides the full names, an upper-case "HLG" and the short "dv" are understood. A missing
    // text and "sdr" both mean no HDR.
    const std::pair<std::optional<QString>, HdrFormat> cases[] = {
        {QStringLiteral("hdr10Plus"), HdrFormat::hdr10Plus},
        {QStringLiteral("dolbyVision"), HdrFormat::dolbyVision},
        {QStringLiteral("HLG"), HdrFormat::hlg},
        {QStringLiteral("dv"), HdrFormat::dolbyVision},
        {QStringLiteral("sdr"), HdrFormat::none},
        {std::nullopt, HdrFormat::none},
    };
    for (const auto& [text, format] : cases) {
        // Both readers are run on each text, so a spelling added to only one of them fails here.
        EXPECT_EQ(hdrFormatFromText(text), format) << text.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_EQ(storedHdrFormat(text, false), format);
    }
}

TEST(CompareTabs, UnknownValuesMatchOnAudioAndPixelButNotOnVideo) {
    CompareAnalysis analysis;
    // Only the codec and width are filled in, and there is no audio or pixel data, so the
    // remaining rows show how each tab treats what it doesn't know.
    analysis.videoA = tableOf({{"codec_name", "h264"}, {"width", "640"}});
    analysis.videoB = tableOf({{"codec_name", "h264"}, {"width", "1280"}});
    const auto video = videoDetailRows(analysis);
    ASSERT_EQ(video.size(), 13u);
    EXPECT_TRUE(video[0].matches);                   // H264 against H264
    EXPECT_FALSE(video[1].matches);                  // 640px against 1280px
    EXPECT_EQ(video[2].textA, QStringLiteral("—"));  // height unknown on both
    // Two unknown heights do not count as equal on the video tab, although both show a dash.
    EXPECT_FALSE(video[2].matches);
    // A missing transfer reads as SDR, which is a value and not an unknown, so this row matches.
    EXPECT_EQ(video[7].textA, QStringLiteral("SDR"));  // no transfer on either side
    EXPECT_TRUE(video[7].matches);

    // The same pair of dashes does count as a match on these two tabs. Sharing one comparison
    // between all three would break one side of this test.
    for (const auto& rows : {audioDetailRows(analysis), pixelDetailRows(analysis)}) {
        for (const CompareDetailRow& row : rows) {
            EXPECT_EQ(row.textA, QStringLiteral("—")) << row.label.toStdString();
            EXPECT_TRUE(row.matches) << row.label.toStdString();
        }
    }
}

TEST(FramePixels, StatisticsCoverEveryPixelAndRoundHalvesUp) {
    // The explicit length of 6 is needed because the data begins with a zero byte: without it the
    // text would end there and the array would be empty. A 2×1 frame takes three bytes a pixel, 6
    // in all.
    DecodedFrame frame{2, 1, QByteArray("\x00\x0a\xff\x01\x0b\xfe", 6)};
    const StreamTable stats = framePixelStats(frame);
    EXPECT_EQ(stats.value(QStringLiteral("resolution")), QStringLiteral("2×1"));
    EXPECT_EQ(stats.value(QStringLiteral("avg_rgb")), QStringLiteral("R1 G11 B255"));  // 0.5, 10.5, 254.5
    EXPECT_EQ(stats.value(QStringLiteral("range")), QStringLiteral("R 0–1  G 10–11  B 254–255"));
    EXPECT_EQ(framePixelSummary(stats), QStringLiteral("2×1  Avg R1 G11 B255  Range R 0–1  G 10–11  B 254–255"));
    // A 3×3 frame needs 27 bytes and has 5, so it is rejected with an exception before any pixel
    // is read past the end.
    EXPECT_THROW(framePixelStats(DecodedFrame{3, 3, QByteArray(5, '\0')}), std::invalid_argument);
}

TEST(PlayerFiles, ItemFilesKnowTheirSizeAndPathFilesReadItOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = fileOfSize(dir, QStringLiteral("Clip.MKV"), 1500);
    ASSERT_FALSE(path.isEmpty());

    MediaItem item;
    item.originalPath = path;
    item.fileName = QStringLiteral("Stored name.mkv");
    // This differs from the 1500 bytes on disk, so the check below can tell which size was used.
    item.fileSize = 42;
    PlayerFile fromItem = PlayerFile::fromItem(item);
    EXPECT_TRUE(fromItem.sizeKnown());
    EXPECT_EQ(fromItem.sizeBytes(), 42);  // the stored size, not the disk's
    EXPECT_EQ(fromItem.displayName(), QStringLiteral("Stored name.mkv"));

    // The given name is shown because it equals the path's file name apart from case. The last
    // part of the test gives a different name, "other.mkv", and there the path's own "gone.mkv" is
    // shown.
    PlayerFile bare = PlayerFile::fromPath(path, QStringLiteral("clip.mkv"));
    EXPECT_EQ(bare.displayName(), QStringLiteral("clip.mkv"));
    EXPECT_FALSE(bare.item());
    // Making the object doesn't touch the disk; the first call for the size does.
    EXPECT_FALSE(bare.sizeKnown());
    EXPECT_EQ(bare.sizeBytes(), 1500);
    // Shrinking the file after the first read shows that the size is remembered. The text comes
    // from the remembered value too: 1500 / 1024 is 1.46, shown as 1.5 KB.
    ASSERT_TRUE(QFile::resize(path, 10));
    EXPECT_EQ(bare.sizeBytes(), 1500);  // read once
    EXPECT_EQ(bare.sizeText(), QStringLiteral("1.5 KB"));

    PlayerFile missing = PlayerFile::fromPath(dir.filePath(QStringLiteral("gone.mkv")), QStringLiteral("other.mkv"));
    EXPECT_EQ(missing.displayName(), QStringLiteral("gone.mkv"));
    // A file that doesn't exist has no size, not a size of 0, and its text is a dash.
    EXPECT_FALSE(missing.sizeBytes());
    EXPECT_EQ(missing.sizeText(), QStringLiteral("—"));
}

}  // namespace
}  // namespace vlx
