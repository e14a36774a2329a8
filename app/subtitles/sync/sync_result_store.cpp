/*
 * Keeps the outcome of subtitle-to-audio runs as JSON files, so that a pair need not be measured
 * again. syncWithCache ties the parts together: it asks the store for a kept verdict, runs the
 * measurement when there is none, and saves the new result. Saving, loading and forgetting find a
 * file by the same hash of the two paths, and the store holds no state but its folder. Saving
 * notes the video's size and modification time; loading compares them with the file on disk, so a
 * changed video leads to a new run.
 */
#include "app/subtitles/sync/sync_result_store.h"

#include "app/core/file_io.h"
#include "app/core/json.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/folder_creation.h"
#include "app/subtitles/files/subtitle_sync_rules.h"
#include "app/subtitles/sync/subtitle_audio_sync.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace vlx {

namespace {

// Prefix and suffix both go into the entry's file name. Changing either makes loading and
// forgetting look under new names, so they no longer find the entries already on disk.
constexpr auto kSyncResultKeyPrefix = "subtitle_audio_sync_cache_v1__";
constexpr auto kEntrySuffix = ".json";


// A field of the wrong kind means the entry was not written by this store.
template <class T>
Result<std::optional<T>> typedField(const Json& entry, const char* key) {
    // The outer result tells a wrong kind, the inner optional a missing value. A missing key and
    // an explicit null read the same, which is how the null size and time that saving writes for
    // an absent video come back as no value.
    if (!entry.contains(key) || entry[key].is_null()) return std::optional<T>{};
    const Json& value = entry[key];
    if constexpr (std::is_same_v<T, QString>) {
        if (value.is_string()) return std::optional<T>{QString::fromStdString(value.get<std::string>())};
    } else if constexpr (std::is_same_v<T, double>) {
        if (value.is_number()) return std::optional<T>{value.get<double>()};
    } else {
        if (value.is_number_integer()) return std::optional<T>{value.get<long long>()};
    }
    return tl::make_unexpected(QStringLiteral("The kept sync verdict has a \"%1\" of the wrong kind.")
                                   .arg(QString::fromLatin1(key)));
}

Json correctionJson(const TimingCorrection& correction) {
    Json pieces = Json::array();
    // Each piece becomes a two-number array: pieces at cues 0 and 340 with offsets 1.5 and 4.2
    // amount to [[0, 1.5], [340, 4.2]]. correctionField relies on the two positions inside a pair.
    for (const TimingPiece& piece : correction.pieces) pieces.push_back({piece.fromCue, piece.offsetSec});
    return {{"speedFactor", correction.speedFactor},
            {"pieces", pieces},
            {"alignedCues", correction.alignedCues},
            {"alignedBySingleOffset", correction.alignedBySingleOffset}};
}

Result<std::optional<TimingCorrection>> correctionField(const Json& entry) {
    // Saving leaves the key out when the run found no correction, so its absence is a normal
    // answer here and not damage.
    if (!entry.contains("timingCorrection") || entry["timingCorrection"].is_null()) {
        return std::optional<TimingCorrection>{};
    }
    const Json& value = entry["timingCorrection"];
    const auto wrong = [] {
        return tl::make_unexpected(QStringLiteral("The kept sync verdict has a \"timingCorrection\" of the wrong kind."));
    };
    // An empty list of pieces is refused too, so a correction that loads has at least one piece.
    if (!value.is_object() || !value.contains("speedFactor") || !value["speedFactor"].is_number() ||
        !value.contains("pieces") || !value["pieces"].is_array() || value["pieces"].empty()) {
        return wrong();
    }
    TimingCorrection correction;
    correction.speedFactor = value["speedFactor"].get<double>();
    for (const Json& piece : value["pieces"]) {
        if (!piece.is_array() || piece.size() != 2 || !piece[0].is_number() || !piece[1].is_number()) return wrong();
        correction.pieces.push_back({piece[0].get<double>(), piece[1].get<double>()});
    }
    // The two counts may be missing, and the struct then keeps its defaults; a count that is there
    // but is not an integer spoils the whole correction.
    for (const auto& [key, field] : {std::pair{"alignedCues", &correction.alignedCues},
                                     std::pair{"alignedBySingleOffset", &correction.alignedBySingleOffset}}) {
        if (!value.contains(key)) continue;
        if (!value[key].is_number_integer()) return wrong();
        *field = value[key].get<int>();
    }
    return std::optional<TimingCorrection>{std::move(correction)};
}

}  // namespace

SyncResultStore::SyncResultStore(QString folder) : folder_(std::move(folder)) {}

QString syncResultFolderIn(const QString& appDataFolder) {
    return QDir(appDataFolder).filePath(QStringLiteral("subtitle-sync-verdicts"));
}

QString SyncResultStore::syncResultCacheKey(const QString& videoPath, const QString& subtitlePath) {
    // The digest gives 40 hex digits however long the paths are, so the file name has a fixed
    // length and no path separators. The paths are hashed as they are spelled: another spelling of
    // the same file is another entry, and so is the pair in swapped order.
    const QByteArray digest =
        QCryptographicHash::hash((videoPath + QLatin1Char(':') + subtitlePath).toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(kSyncResultKeyPrefix) + QString::fromLatin1(digest.toHex());
}

QString SyncResultStore::entryPath(const QString& videoPath, const QString& subtitlePath) const {
    return QDir(folder_).filePath(syncResultCacheKey(videoPath, subtitlePath) + QLatin1String(kEntrySuffix));
}

Result<void> SyncResultStore::saveSyncResult(const AudioSyncResult& result) const {
    if (auto made = makeFolders(folder_); !made) {
        return tl::make_unexpected(QStringLiteral("The folder %1 cannot be made.").arg(folder_));
    }
    Json entry = Json::object();
    entry["videoPath"] = result.videoPath.toStdString();
    entry["subtitlePath"] = result.subtitlePath.toStdString();
    entry["suggestedOffset"] = result.suggestedOffset;
    entry["confidence"] = result.confidence;
    entry["matchedPairs"] = result.matchedPairs;
    entry["totalSpeechOnsets"] = result.totalSpeechOnsets;
    entry["totalCues"] = result.totalCues;
    // An absent note is written as an empty string and so loads as a present but empty one.
    entry["note"] = result.note.value_or(QString()).toStdString();
    if (result.timingCorrection) entry["timingCorrection"] = correctionJson(*result.timingCorrection);
    entry["scannedAt"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    const QFileInfo video(result.videoPath);
    if (video.exists()) {
        entry["videoFileSize"] = video.size();
        entry["videoMtime"] = video.lastModified().toLocalTime().toString(Qt::ISODateWithMs).toStdString();
    } else {
        // Nulls load as no value, and the comparison with the file on disk is then skipped.
        entry["videoFileSize"] = nullptr;
        entry["videoMtime"] = nullptr;
    }
    return writeFileAtomically(entryPath(result.videoPath, result.subtitlePath),
                               QByteArray::fromStdString(entry.dump()));
}

Result<std::optional<AudioSyncResult>> SyncResultStore::loadCachedSyncResult(const QString& subtitlePath,
                                                                             const QString& videoPath) const {
    const auto bytes = readFileIfPresent(entryPath(videoPath, subtitlePath));
    if (!bytes) return tl::make_unexpected(bytes.error());
    // A missing file, an empty one and text that does not parse all mean no verdict, without an
    // error. The parse is told not to throw and hands back a discarded value instead.
    if (!*bytes || (*bytes)->isEmpty()) return std::optional<AudioSyncResult>{};
    const Json entry = Json::parse((*bytes)->constData(), (*bytes)->constData() + (*bytes)->size(), nullptr, false);
    if (entry.is_discarded() || !entry.is_object()) return std::optional<AudioSyncResult>{};

    const auto storedVideo = typedField<QString>(entry, "videoPath");
    const auto storedSubtitle = typedField<QString>(entry, "subtitlePath");
    const auto offset = typedField<double>(entry, "suggestedOffset");
    const auto confidence = typedField<double>(entry, "confidence");
    const auto matched = typedField<long long>(entry, "matchedPairs");
    const auto onsets = typedField<long long>(entry, "totalSpeechOnsets");
    const auto cues = typedField<long long>(entry, "totalCues");
    const auto note = typedField<QString>(entry, "note");
    const auto size = typedField<long long>(entry, "videoFileSize");
    const auto mtime = typedField<QString>(entry, "videoMtime");
    // The fields are checked before the first one is used, so a single wrong kind fails the whole
    // load. There are three loops because a braced list needs pointers of one type.
    for (const auto* failed : {&storedVideo, &storedSubtitle, &note, &mtime}) {
        if (!*failed) return tl::make_unexpected(failed->error());
    }
    for (const auto* failed : {&offset, &confidence}) {
        if (!*failed) return tl::make_unexpected(failed->error());
    }
    for (const auto* failed : {&matched, &onsets, &cues, &size}) {
        if (!*failed) return tl::make_unexpected(failed->error());
    }
    auto correction = correctionField(entry);
    if (!correction) return tl::make_unexpected(correction.error());

    if (size->has_value() && mtime->has_value()) {
        const QFileInfo video(videoPath);
        // The size must match exactly, while the time below has some tolerance. A stale entry is
        // only passed over here; loading does not remove its file, and a new save for the pair
        // replaces it.
        if (!video.exists() || video.size() != **size) return std::optional<AudioSyncResult>{};
        const QDateTime stored = QDateTime::fromString(**mtime, Qt::ISODateWithMs);
        if (!stored.isValid()) return std::optional<AudioSyncResult>{};
        // Whole seconds toward zero: file systems that keep coarse times still match.
        const qint64 apart = stored.msecsTo(video.lastModified()) / 1000;
        // A video 1.999 s newer gives 1999 / 1000 = 1 and still matches; at 2.000 s the quotient
        // is 2 and the verdict is dropped. The same holds for an older one.
        if (apart < -1 || apart > 1) return std::optional<AudioSyncResult>{};
    }

    AudioSyncResult result;
    result.videoPath = storedVideo->value_or(videoPath);
    result.subtitlePath = storedSubtitle->value_or(subtitlePath);
    result.suggestedOffset = offset->value_or(0.0);
    result.confidence = confidence->value_or(0.0);
    result.matchedPairs = static_cast<int>(matched->value_or(0));
    result.totalSpeechOnsets = static_cast<int>(onsets->value_or(0));
    result.totalCues = static_cast<int>(cues->value_or(0));
    result.note = *note;
    result.timingCorrection = std::move(*correction);
    return std::optional<AudioSyncResult>{std::move(result)};
}

Result<void> SyncResultStore::forgetSyncResult(const QString& videoPath, const QString& subtitlePath) const {
    const QString path = entryPath(videoPath, subtitlePath);
    const RemovalResult removed = removeFile(path);
    // An entry that was not there counts as forgotten, so the call can be repeated without an
    // error.
    if (removed.outcome == RemovalOutcome::Removed || removed.outcome == RemovalOutcome::Absent) return {};
    return tl::make_unexpected(
        QStringLiteral("The kept sync verdict %1 cannot be removed: %2").arg(path, removed.message));
}

int SyncResultStore::pruneSyncResultsOfMissingVideos() const {
    int removed = 0;
    const QStringList names = QDir(folder_).entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString& name : names) {
        const QString path = QDir(folder_).filePath(name);
        const auto bytes = readWholeFile(path);
        // Entries that cannot be read or that name no video are left in place, since nothing shows
        // that their video is gone.
        if (!bytes) continue;
        const Json entry = Json::parse(bytes->constData(), bytes->constData() + bytes->size(), nullptr, false);
        if (!entry.is_object() || !entry.contains("videoPath") || !entry["videoPath"].is_string()) continue;
        const QString video = QString::fromStdString(entry["videoPath"].get<std::string>());
        if (!QFileInfo::exists(video) && removeFile(path).outcome == RemovalOutcome::Removed) ++removed;
    }
    return removed;
}

Result<AudioSyncResult> syncWithCache(const SyncResultStore& store, bool force, const QString& subtitlePath,
                                      const QString& videoPath, const FfmpegLocator& tools) {
    // `force` skips only the lookup: the fresh result goes through the same saving step and can
    // replace the kept one.
    if (!force) {
        const auto kept = store.loadCachedSyncResult(subtitlePath, videoPath);
        // A damaged verdict is no answer: the pair is measured and the verdict replaced.
        if (!kept) {
            qWarning().noquote()
                << QStringLiteral("[AudioSync] The kept verdict could not be read: %1").arg(kept.error());
        } else if (*kept) {
            return std::move(**kept);
        }
    }
    auto result = syncSubtitleToAudio(subtitlePath, videoPath, {}, tools);
    if (!result) return result;
    // The note alone decides whether the result is kept. A failed save is logged, and the caller
    // still gets the measured result.
    if (shouldCacheSyncResult(result->note)) {
        if (const auto saved = store.saveSyncResult(*result); !saved) {
            qWarning().noquote() << QStringLiteral("[AudioSync] The verdict could not be kept: %1").arg(saved.error());
        }
    }
    return result;
}

}  // namespace vlx
