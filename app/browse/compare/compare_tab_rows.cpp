/*
 * Builds the rows of the video, audio and pixel detail tables from one analysis. Each function
 * walks a fixed list of keys, looks each key up on both sides and formats both values the same
 * way. Rows appear even when the tables are empty, and `matches` compares the texts as shown, not
 * the raw values.
 */
#include "app/browse/compare/compare_tab_rows.h"

#include "app/browse/compare/compare_texts.h"
#include "app/core/formatters.h"

#include <functional>

namespace vlx {

namespace {

QString orDash(const QString& text) {
    return text.isEmpty() ? kMissingValueDash : text;
}

QString withPixels(const QString& text) {
    // The empty text is tested first, or a missing width would read as a bare "px"; "1920" becomes
    // "1920px".
    return text.isEmpty() ? kMissingValueDash : text + QStringLiteral("px");
}

QString sizeText(const QString& text) {
    return text.isEmpty() ? kMissingValueDash : formatBytesOrDash(numberOfText(text));
}

// One line of the video table. `fromContainer` picks the table the key is read from, which matters
// for "bit_rate": it is listed twice, once for the stream and once for the whole file. `shown`
// receives an empty string when the key is missing and has to cope with that.
struct VideoFact {
    const char* key;
    bool fromContainer;
    const char* label;
    std::function<QString(const QString&)> shown;
};

}  // namespace

std::vector<CompareDetailRow> videoDetailRows(const CompareAnalysis& analysis) {
    const VideoFact facts[] = {
        {"codec_name", false, "Video codec", [](const QString& text) { return orDash(text.toUpper()); }},
        {"width", false, "Width", withPixels},
        {"height", false, "Height", withPixels},
        {"r_frame_rate", false, "Frame rate", formatFrameRate},
        {"bit_rate", false, "Video bitrate", formatBitRateText},
        {"pix_fmt", false, "Pixel format", orDash},
        {"color_space", false, "Color space", orDash},
        {"color_transfer", false, "HDR transfer",
         [](const QString& text) { return text.isEmpty() ? QStringLiteral("SDR") : text; }},
        {"profile", false, "Profile", orDash},
        {"format_long_name", true, "Container", orDash},
        {"duration", true, "Duration", formatDurationSeconds},
        {"bit_rate", true, "Overall bitrate", formatBitRateText},
        {"size", true, "File size", sizeText},
    };
    std::vector<CompareDetailRow> rows;
    for (const VideoFact& fact : facts) {
        const StreamTable& tableA = fact.fromContainer ? analysis.formatA : analysis.videoA;
        const StreamTable& tableB = fact.fromContainer ? analysis.formatB : analysis.videoB;
        CompareDetailRow row{QLatin1String(fact.label), fact.shown(tableA.value(QLatin1String(fact.key))),
                             fact.shown(tableB.value(QLatin1String(fact.key)))};
        // Two dashes mean that nothing is known on either side, which is not reported as a match.
        // Different raw values match if they are formatted to the same text.
        row.matches = row.textA == row.textB && row.textA != kMissingValueDash;
        rows.push_back(row);
    }
    return rows;
}

std::vector<CompareDetailRow> audioDetailRows(const CompareAnalysis& analysis) {
    const std::pair<const char*, const char*> facts[] = {
        {"codec_name", "Codec"}, {"sample_rate", "Sample rate"}, {"channels", "Channels"}, {"bit_rate", "Bit rate"}};
    std::vector<CompareDetailRow> rows;
    for (const auto& [key, label] : facts) {
        const QString name = QLatin1String(key);
        // The key is passed along with the value, so that `audioFieldText` can choose the wording
        // for each field.
        CompareDetailRow row{QLatin1String(label), audioFieldText(name, analysis.audioA.value(name)),
                             audioFieldText(name, analysis.audioB.value(name))};
        row.matches = row.textA == row.textB;
        rows.push_back(row);
    }
    return rows;
}

std::vector<CompareDetailRow> pixelDetailRows(const CompareAnalysis& analysis) {
    const std::pair<const char*, const char*> facts[] = {
        {"resolution", "Resolution"}, {"avg_rgb", "Average color (RGB)"}, {"range", "Per-channel range"}};
    std::vector<CompareDetailRow> rows;
    for (const auto& [key, label] : facts) {
        const QString name = QLatin1String(key);
        CompareDetailRow row{QLatin1String(label), orDash(analysis.pixelsA.value(name)),
                             orDash(analysis.pixelsB.value(name))};
        // After a failed measurement both tables are empty, so both texts are dashes, and equal
        // texts count as matching here.
        row.matches = row.textA == row.textB;
        rows.push_back(row);
    }
    return rows;
}

}  // namespace vlx
