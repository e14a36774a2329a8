/*
 * Turns the key=value tables of two files into Summary rows with a winner, and into one quality
 * line for each side. Numbers and codec ranks both go through `higher`, where a missing value
 * takes part as a low number instead of cancelling the comparison. The quality line words the
 * verdict of `compareVerdictFor`; both read the bit rate from the stream and container tables, but
 * in opposite order.
 */
#include "app/browse/compare/compare_summary.h"

#include "app/browse/compare/compare_texts.h"
#include "app/catalog/scan/quality_rules.h"
#include "app/core/formatters.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace vlx {

namespace {

using RankTable = std::initializer_list<std::pair<const char*, int>>;

// The first key contained in the name wins, so a key that contains another one must stand before
// it: "eac3" also contains "ac3" and would otherwise rank 2 instead of 3. An empty name matches
// nothing and ranks 1. The table is valid only during the call and must not be kept.
int rankIn(const QString& codec, RankTable table) {
    const QString name = codec.toLower();
    for (const auto& [key, rank] : table) {
        if (name.contains(QLatin1String(key))) return rank;
    }
    return 1;
}

// Equal values have no winner. The HDR row passes booleans, which count as 1 and 0.
CompareWinner higher(qint64 a, qint64 b) {
    if (a > b) return CompareWinner::a;
    if (b > a) return CompareWinner::b;
    return CompareWinner::none;
}

// The value of `key` in the first table that knows it (ffprobe writes "N/A"
// for a value it does not know).
QString firstValue(const QString& key, const StreamTable& first, const StreamTable& second) {
    // The second table's value is returned as it stands, even if it is empty or "N/A" too.
    const QString value = first.value(key);
    return value.isEmpty() || value == QLatin1String("N/A") ? second.value(key) : value;
}

std::optional<qint64> firstWholeNumber(const QString& key, const StreamTable& first, const StreamTable& second) {
    if (const auto value = wholeNumberIn(first, key)) return value;
    return wholeNumberIn(second, key);
}

QString resolutionText(const StreamTable& video) {
    const auto width = wholeNumberIn(video, QStringLiteral("width"));
    const auto height = wholeNumberIn(video, QStringLiteral("height"));
    // A size below 1 is treated like a missing one, so the row never reads "0×0".
    if (!width || !height || *width < 1 || *height < 1) return kMissingValueDash;
    return QString::number(*width) + QStringLiteral("×") + QString::number(*height);
}

// A missing dimension counts as 0, so a side without video facts loses to any real size: 1920×1080
// is 2073600 against 0.
qint64 pixelCount(const StreamTable& video) {
    return wholeNumberIn(video, QStringLiteral("width")).value_or(0) *
           wholeNumberIn(video, QStringLiteral("height")).value_or(0);
}

QString fileSizeText(const StreamTable& container, PlayerFile& file) {
    auto size = wholeNumberIn(container, QStringLiteral("size"));
    if (!size) size = file.sizeBytes();
    if (!size || *size < 1) return kMissingValueDash;
    return formatBytesOrDash(static_cast<double>(*size));
}

ComparisonRow rowOf(const QString& label, QString textA, QString textB, CompareWinner winner) {
    return ComparisonRow{label, std::move(textA), std::move(textB), winner};
}

}  // namespace

// "mpeg2video" ranks 0, below the 1 given to unknown names, so it loses even to a side whose codec
// is missing.
int videoCodecRank(const QString& codec) {
    return rankIn(
        codec,
        {{"av1", 5}, {"hevc", 4}, {"h265", 4}, {"vp9", 3}, {"h264", 2}, {"avc", 2}, {"mpeg4", 1}, {"mpeg2video", 0}});
}

// A side without audio ranks 1, the same as "mp3": "aac" at 2 wins against it, while "mp3" only
// ties.
int audioCodecRank(const QString& codec) {
    return rankIn(
        codec,
        {{"truehd", 5}, {"dts", 4}, {"eac3", 3}, {"ac3", 2}, {"aac", 2}, {"mp3", 1}, {"vorbis", 2}, {"opus", 3}});
}

// Rebuilds a small stream object in the shape of ffprobe's JSON, so that `readHdr` can judge it.
// Keys the table lacks become empty strings.
bool videoTableIsHdr(const StreamTable& video) {
    // The key=value form flattens the side data; its last entry's type is what
    // remains, which is where ffprobe puts a Dolby Vision configuration record.
    nlohmann::ordered_json stream = {
        {"color_transfer", video.value(QStringLiteral("color_transfer")).toStdString()},
        {"codec_tag_string", video.value(QStringLiteral("codec_tag_string")).toStdString()}};
    const QString sideDataType = video.value(QStringLiteral("side_data_type"));
    if (!sideDataType.isEmpty()) {
        // `array` makes the outer braces a list with one element; the inner braces form an object
        // with a single pair.
        stream["side_data_list"] = nlohmann::ordered_json::array({{{"side_data_type", sideDataType.toStdString()}}});
    }
    return readHdr(stream).format != HdrFormat::none;
}

std::vector<ComparisonRow> summaryRows(const CompareAnalysis& analysis, PlayerFile& fileA, PlayerFile& fileB) {
    // One side with video facts is enough for the rows to appear; the other side then shows dashes
    // where its text has a fallback.
    if (analysis.videoA.isEmpty() && analysis.videoB.isEmpty()) return {};
    const QString codecKey = QStringLiteral("codec_name");
    const QString bitRateKey = QStringLiteral("bit_rate");
    std::vector<ComparisonRow> rows;

    rows.push_back(rowOf(QStringLiteral("Resolution"), resolutionText(analysis.videoA), resolutionText(analysis.videoB),
                         higher(pixelCount(analysis.videoA), pixelCount(analysis.videoB))));

    const QString videoCodecA = analysis.videoA.value(codecKey);
    const QString videoCodecB = analysis.videoB.value(codecKey);
    rows.push_back(rowOf(QStringLiteral("Video codec"), videoCodecA.toUpper(), videoCodecB.toUpper(),
                         higher(videoCodecRank(videoCodecA), videoCodecRank(videoCodecB))));

    // The container's rate comes first because the row is about the whole file; the video stream's
    // rate only fills in. Neither this row nor the file size names a winner.
    rows.push_back(rowOf(
        QStringLiteral("Overall bitrate"), formatBitRateText(firstValue(bitRateKey, analysis.formatA, analysis.videoA)),
        formatBitRateText(firstValue(bitRateKey, analysis.formatB, analysis.videoB)), CompareWinner::none));

    const bool hdrA = videoTableIsHdr(analysis.videoA);
    const bool hdrB = videoTableIsHdr(analysis.videoB);
    rows.push_back(rowOf(QStringLiteral("HDR"), hdrA ? QStringLiteral("Yes") : QStringLiteral("No"),
                         hdrB ? QStringLiteral("Yes") : QStringLiteral("No"), higher(hdrA, hdrB)));

    rows.push_back(rowOf(QStringLiteral("File size"), fileSizeText(analysis.formatA, fileA),
                         fileSizeText(analysis.formatB, fileB), CompareWinner::none));

    const QString audioCodecA = analysis.audioA.value(codecKey);
    const QString audioCodecB = analysis.audioB.value(codecKey);
    rows.push_back(rowOf(QStringLiteral("Audio codec"),
                         audioCodecA.isEmpty() ? kMissingValueDash : audioCodecA.toUpper(),
                         audioCodecB.isEmpty() ? kMissingValueDash : audioCodecB.toUpper(),
                         higher(audioCodecRank(audioCodecA), audioCodecRank(audioCodecB))));

    const auto audioRateA = wholeNumberIn(analysis.audioA, bitRateKey);
    const auto audioRateB = wholeNumberIn(analysis.audioB, bitRateKey);
    // Needs a readable number on at least one side. The other side then counts as 0, so 128000
    // against nothing makes the first side the winner.
    if (audioRateA || audioRateB) {
        rows.push_back(rowOf(QStringLiteral("Audio bitrate"), formatBitRateText(analysis.audioA.value(bitRateKey)),
                             formatBitRateText(analysis.audioB.value(bitRateKey)),
                             higher(audioRateA.value_or(0), audioRateB.value_or(0))));
    }
    return rows;
}

QualityVerdict compareVerdictFor(const StreamTable& video, const StreamTable& container) {
    const auto width = wholeNumberIn(video, QStringLiteral("width"));
    const auto height = wholeNumberIn(video, QStringLiteral("height"));
    // The stream's own rate is preferred because the container's also covers audio and other
    // streams, which would raise the bits per pixel.
    const auto bitRate = firstWholeNumber(QStringLiteral("bit_rate"), video, container);
    const auto frameRate = readFrameRate(video);
    // These four values are required and are read without a check below. The codec and the file
    // size may be missing and are passed on as empty optionals.
    if (!width || !height || !bitRate || !frameRate) return QualityVerdict::unknown;
    const QString codec = video.value(QStringLiteral("codec_name"));
    return qualityVerdictFor(codec.isEmpty() ? std::nullopt : std::optional<QString>(codec),
                             bitsPerPixel(*bitRate, static_cast<int>(*width), static_cast<int>(*height), frameRate),
                             wholeNumberIn(container, QStringLiteral("size")));
}

QualityLine qualityLineFor(const StreamTable& video, const StreamTable& container) {
    const auto shownRate = firstWholeNumber(QStringLiteral("bit_rate"), container, video);
    const QString suffix =
        shownRate ? QStringLiteral(" (%1 Mbps)").arg(static_cast<double>(*shownRate) / 1000000.0, 0, 'f', 2)
                  : QString();
    const QualityVerdict verdict = compareVerdictFor(video, container);
    switch (verdict) {
        case QualityVerdict::good:
            return {QStringLiteral("Good efficiency") + suffix, verdict};
        case QualityVerdict::overCompressed:
            return {QStringLiteral("Over-compressed") + suffix, verdict};
        case QualityVerdict::largerThanNeeded:
            return {QStringLiteral("Larger than needed") + suffix, verdict};
        case QualityVerdict::unknown:
            break;
    }
    // Without a verdict the rate is left out too, even when it is known.
    return {QStringLiteral("No data"), QualityVerdict::unknown};
}

}  // namespace vlx
