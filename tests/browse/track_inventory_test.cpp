// The track inventory: read from ffprobe's JSON, stored as its tagged
// document and read back; a document in any other shape is refused whole.
#include "app/browse/media/media_details_model.h"
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/track_inventory.h"
#include "app/core/json.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {


const char* kProbe = R"({"streams":[
  {"index":0,"codec_type":"video","codec_name":"hevc","width":3840,"height":2160},
  {"index":1,"codec_type":"audio","codec_name":"eac3","channels":6,"bit_rate":"640000",
   "tags":{"language":"ENG","title":"Surround"},"disposition":{"default":1,"forced":0}},
  {"codec_type":"audio","codec_name":"aac","channels":2.0,"tags":{"LANGUAGE":"und","BPS-eng":"128000"}},
  "junk",
  {"index":4,"codec_type":"subtitle","codec_name":"subrip","tags":{"language":"fre","title":""},
   "disposition":{"forced":true}},
  {"index":5,"codec_type":"attachment","codec_name":"ttf"}]})";

TEST(TrackInventory, ProbeStreamsBecomeTracksAndSurviveTheirStoredForm) {
    const TrackInventory inventory = parseTrackList(Json::parse(kProbe));
    ASSERT_EQ(inventory.size(), 3u);
    EXPECT_EQ(inventory[0], (MediaTrack{1, QStringLiteral("audio"), QStringLiteral("eac3"), QStringLiteral("eng"),
                                        QStringLiteral("Surround"), 6, true, false, 640000}));
    // No index: the number of tracks taken before it; "und" is no language.
    EXPECT_EQ(inventory[1], (MediaTrack{1, QStringLiteral("audio"), QStringLiteral("aac"), std::nullopt, std::nullopt,
                                        2, false, false, 128000}));
    EXPECT_EQ(inventory[2], (MediaTrack{4,
                                        QStringLiteral("subtitle"),
                                        QStringLiteral("subrip"),
                                        QStringLiteral("fre"),
                                        QString(),
                                        std::nullopt,
                                        false,
                                        true,
                                        {}}));

    const QString stored = encodeTrackInventory(inventory);
    EXPECT_EQ(stored,
              QStringLiteral(R"({"schema":"vlx-track-inventory","version":1,"tracks":[)"
                             R"({"i":1,"k":"audio","c":"eac3","l":"eng","t":"Surround","ch":6,"d":true,"b":640000},)"
                             R"({"i":1,"k":"audio","c":"aac","ch":2,"b":128000},)"
                             R"({"i":4,"k":"subtitle","c":"subrip","l":"fre","t":"","f":true}]})"));
    EXPECT_EQ(readTrackInventory(stored), inventory);
    EXPECT_EQ(tracksOfKind(inventory, QStringLiteral("subtitle")), TrackInventory{inventory[2]});
    EXPECT_EQ(trackLine(inventory[0], 1), QStringLiteral("A1 · EAC3 5.1 · English · Surround · default"));
}

TEST(TrackInventory, AStreamWithANonNumericIndexOrChannelCountFailsTheList) {
    EXPECT_THROW(parseTrackList(Json::parse(R"({"streams":[{"index":"1","codec_type":"audio"}]})")),
                 std::runtime_error);
    EXPECT_THROW(parseTrackList(Json::parse(R"({"streams":[{"codec_type":"audio","channels":"6"}]})")),
                 std::runtime_error);
    EXPECT_TRUE(parseTrackList(Json::parse(R"({"streams":{}})")).empty());
}

TEST(TrackInventory, ADocumentInAnyOtherShapeIsRefusedWhole) {
    const std::vector<std::optional<QString>> refused = {
        std::nullopt,
        QString(),
        QStringLiteral("not json"),
        QStringLiteral(R"([{"index":0,"type":"video","codec":"h264"}])"),
        QStringLiteral(R"({"schema":"vlx-trash-entry","version":1,"tracks":[]})"),
        QStringLiteral(R"({"schema":"vlx-track-inventory","version":2,"tracks":[]})"),
        QStringLiteral(R"({"schema":"vlx-track-inventory","version":1.0,"tracks":[]})"),
        QStringLiteral(R"({"schema":"vlx-track-inventory","version":"1","tracks":[]})"),
        QStringLiteral(R"({"schema":"vlx-track-inventory","tracks":[]})"),
        QStringLiteral(R"({"schema":"vlx-track-inventory","version":1,"tracks":{}})"),
        QStringLiteral(R"({"schema":"vlx-track-inventory","version":1,"tracks":[{"k":"audio"}]})"),
        QStringLiteral(R"({"schema":"vlx-track-inventory","version":1,"tracks":[{"i":1,"k":"audio","ch":"6"}]})"),
        QStringLiteral(R"({"schema":"vlx-track-inventory","version":1,"tracks":[{"i":1,"k":"audio","l":7}]})"),
    };
    for (const auto& text : refused)
        EXPECT_FALSE(readTrackInventory(text).has_value()) << text.value_or(QStringLiteral("none")).toStdString();

    const auto loose = readTrackInventory(QStringLiteral(
        R"({"schema":"vlx-track-inventory","version":0,"tracks":[7,{"i":2.9,"k":"audio","d":1,"f":"1","l":"UND"}]})"));
    ASSERT_TRUE(loose);
    ASSERT_EQ(loose->size(), 1u);
    EXPECT_EQ(loose->front().index, 2);
    EXPECT_FALSE(loose->front().isDefault);
    EXPECT_FALSE(loose->front().isForced);
    EXPECT_EQ(loose->front().language, QStringLiteral("UND"));  // taken as stored
}

TEST(TrackInventory, TheProbeReportStoresTheDocumentOnlyWhenTheFileHasTracks) {
    const auto withTracks = parseFfprobeReport(QByteArray(kProbe));
    ASSERT_TRUE(withTracks.has_value()) << withTracks.error().toStdString();
    ASSERT_TRUE(withTracks->tracksJson);
    EXPECT_EQ(readTrackInventory(withTracks->tracksJson)->size(), 3u);

    const auto videoOnly = parseFfprobeReport(
        QByteArrayLiteral(R"({"streams":[{"index":0,"codec_type":"video","codec_name":"h264","height":720}]})"));
    ASSERT_TRUE(videoOnly.has_value());
    EXPECT_FALSE(videoOnly->tracksJson);
    EXPECT_EQ(videoOnly->resolution, QStringLiteral("720p"));
}

}  // namespace
}  // namespace vlx
