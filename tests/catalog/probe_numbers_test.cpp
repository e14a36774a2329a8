// Numbers in ffprobe's report, and in the inventory stored from it, that are
// not whole counts an integer holds are refused rather than cast.
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/quality_rules.h"
#include "app/catalog/scan/track_inventory.h"
#include "app/core/json.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vlx {
namespace {

// The parameter is raw JSON text pasted into the document as a value. That is why "many" carries
// its own quotes and arrives as a string, while the others arrive as numbers.
class HostileProbeNumber : public ::testing::TestWithParam<const char*> {
protected:
    std::string value() const { return GetParam(); }
};

// One bad number rejects the whole track list with an exception; the stream is not skipped or
// given a default. Each pass sets just one of the two keys, so each is shown to be enough by
// itself.
TEST_P(HostileProbeNumber, AStreamIndexOrChannelCountFailsTheTrackList) {
    for (const char* key : {"index", "channels"}) {
        const std::string probe =
            R"({"streams":[{"codec_type":"audio","codec_name":"aac",")" + std::string(key) + R"(":)" + value() + "}]}";
        EXPECT_THROW(parseTrackList(Json::parse(probe)), std::runtime_error) << probe;
    }
}

// The full report is more lenient than the track list: it still succeeds, and each bad number
// reads as unknown, 0 for width and height and an empty optional elsewhere. Dolby Vision is still
// recognised from the type of the side data record, with its profile left out, and no track
// document is produced.
TEST_P(HostileProbeNumber, GivesNoPictureSizeChannelsRateSizeOrProfile) {
    const std::string v = value();
    const std::string probe = R"({"streams":[{"codec_type":"video","codec_name":"hevc","width":)" + v +
                              R"(,"height":)" + v +
                              R"(,"side_data_list":[{"side_data_type":"DOVI configuration record","dv_profile":)" + v +
                              R"(}]},{"codec_type":"audio","codec_name":"aac","channels":)" + v +
                              R"(}],"format":{"bit_rate":)" + v + R"(,"size":)" + v + "}}";

    const auto report = parseFfprobeReport(QByteArray::fromStdString(probe));

    ASSERT_TRUE(report) << report.error().toStdString();
    EXPECT_EQ(report->width, 0);
    EXPECT_EQ(report->height, 0);
    EXPECT_EQ(report->audioChannels, std::nullopt);
    EXPECT_EQ(report->bitrateKbps, std::nullopt);
    EXPECT_EQ(report->sizeBytes, std::nullopt);
    EXPECT_EQ(report->hdr, HdrFormat::dolbyVision);
    EXPECT_EQ(report->dolbyVisionProfile, std::nullopt);
    EXPECT_FALSE(report->tracksJson.has_value());
}

// 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds, and -9.3e18 lies just
// below its minimum. -1 and 2.5 would fit a cast but are no valid counts.
INSTANTIATE_TEST_SUITE_P(Values, HostileProbeNumber,
                         ::testing::Values("1e300", "-1e300", "9223372036854775808", "-9.3e18", "-1", "2.5",
                                           R"("many")"));

// A stored count keeps its whole part, as it always has; the rest refuses
// the stored document.
class HostileStoredCount : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileStoredCount, RefusesTheStoredInventory) {
    for (const char* track :
         {R"({"i":%1,"k":"audio"})", R"({"i":1,"k":"audio","ch":%1})", R"({"i":1,"k":"audio","b":%1})"}) {
        // The inner arg puts the value into the track and the outer one puts that track into the
        // document. "1e300" in the first row gives a track list of [{"i":1e300,"k":"audio"}].
        const QString stored = QStringLiteral(R"({"schema":"vlx-track-inventory","version":1,"tracks":[%1]})")
                                   .arg(QString::fromLatin1(track).arg(QString::fromLatin1(GetParam())));
        EXPECT_FALSE(readTrackInventory(stored).has_value()) << stored.toStdString();
    }
}

// The list is the one used for the probe without 2.5, because a stored fraction is cut to its
// whole part and not refused.
INSTANTIATE_TEST_SUITE_P(Values, HostileStoredCount,
                         ::testing::Values("1e300", "-1e300", "9223372036854775808", "-9.3e18", "-1", R"("many")"));

}  // namespace
}  // namespace vlx
