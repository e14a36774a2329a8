/*
 * Ties a list of speech onsets to one state of a video by storing them as JSON next to it with the
 * video's size and modification time. Saving stamps the document with the state found on disk at
 * that moment. Loading takes the stamp again and hands the onsets back only if schema, version and
 * both stamp values match exactly; otherwise the caller gets nothing. No state is held in memory
 * between calls.
 */
#include "app/subtitles/sync/subtitle_speech_cache.h"

#include "app/core/file_io.h"
#include "app/core/json.h"
#include "app/core/path_helpers.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>

namespace vlx {

namespace {

constexpr auto kSpeechCacheSchema = "vlx-speech-onsets";
constexpr int kSpeechCacheVersion = 2;

struct VideoStamp {
    qint64 mtimeMs = 0;
    qint64 sizeBytes = 0;
};

std::optional<VideoStamp> videoStamp(const QString& videoPath) {
    const QFileInfo info(videoPath);
    if (!info.exists()) return std::nullopt;
    return VideoStamp{info.lastModified().toMSecsSinceEpoch(), info.size()};
}

}  // namespace

// The suffix follows the full name, extension included: "a.mkv" gives "a.mkv.vlx-speech.json", so
// "a.mp4" beside it has a cache of its own.
QString SubtitleSpeechCache::cachePathFor(const QString& videoPath) {
    return videoPath + QStringLiteral(".vlx-speech.json");
}

void SubtitleSpeechCache::save(const QString& videoPath, const std::vector<double>& onsets) {
    // The stamp and the cache name both come from this path, so the sidecar carries the video's
    // name as spelled on disk.
    const QString onDisk = resolveOnDiskCase(videoPath);
    const auto stamp = videoStamp(onDisk);
    if (!stamp) {
        qDebug().noquote() << QStringLiteral("SubtitleSpeechCache.save failed for %1: the video cannot be examined")
                                  .arg(videoPath);
        return;
    }
    Json document = Json::object();
    document["schema"] = kSpeechCacheSchema;
    document["version"] = kSpeechCacheVersion;
    document["computedAt"] =
        QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    document["videoMtimeMs"] = stamp->mtimeMs;
    document["videoSizeBytes"] = stamp->sizeBytes;
    document["onsetsSeconds"] = onsets;
    const auto written = writeFileAtomically(cachePathFor(onDisk), QByteArray::fromStdString(document.dump()));
    if (!written) {
        qDebug().noquote() << QStringLiteral("SubtitleSpeechCache.save failed for %1: %2").arg(videoPath, written.error());
    }
}

std::optional<std::vector<double>> SubtitleSpeechCache::load(const QString& videoPath) {
    const QString path = cachePathFor(videoPath);
    if (!QFileInfo::exists(path)) return std::nullopt;
    const auto stamp = videoStamp(videoPath);
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        qDebug().noquote() << QStringLiteral("SubtitleSpeechCache.load failed for %1: %2").arg(videoPath, bytes.error());
        return std::nullopt;
    }
    // With the last argument false, damaged text yields a discarded value instead of an exception.
    const Json document = Json::parse(bytes->constData(), bytes->constData() + bytes->size(), nullptr, false);
    if (document.is_discarded()) {
        qDebug().noquote() << QStringLiteral("SubtitleSpeechCache.load failed for %1: the file is not JSON").arg(videoPath);
        return std::nullopt;
    }
    if (!document.is_object() || !stamp) return std::nullopt;
    // A missing key becomes a null value, which fails the checks below; indexing a const document
    // with an absent key is not allowed.
    const auto field = [&](const char* key) { return document.contains(key) ? document[key] : Json(); };
    if (field("schema") != kSpeechCacheSchema) return std::nullopt;
    const Json version = field("version");
    // The type is tested before the value is read, because get throws on a string or an object.
    if (!version.is_number_integer() || version.get<long long>() != kSpeechCacheVersion) return std::nullopt;
    const Json mtime = field("videoMtimeMs");
    const Json size = field("videoSizeBytes");
    if (!mtime.is_number_integer() || !size.is_number_integer()) return std::nullopt;
    if (mtime.get<long long>() != stamp->mtimeMs || size.get<long long>() != stamp->sizeBytes) return std::nullopt;
    const Json list = field("onsetsSeconds");
    if (!list.is_array()) return std::nullopt;
    std::vector<double> onsets;
    // Entries that are not numbers are skipped: [1.5, null, 3] gives 1.5 and 3. An empty array
    // gives an empty list, which differs from having no cache.
    for (const Json& value : list) {
        if (value.is_number()) onsets.push_back(value.get<double>());
    }
    return onsets;
}

}  // namespace vlx
