/*
 * Keeps measured transcode samples in one JSON file and in memory, keyed by normalised path. The
 * file is read on the first access; after that, reads come from memory and each stored sample
 * rewrites the whole file. The public methods take mutex_, and the methods ending in Locked rely
 * on it being held. entries_ holds the samples in order and places_ maps a key to its index there,
 * so the two must change together.
 */
#include "app/media/transcode/transcode_sample_cache.h"

#include "app/core/file_io.h"
#include "app/media/transcode/size_model.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <numeric>

namespace vlx {

namespace {

using Json = nlohmann::ordered_json;

// Exact, lower-case names only: "2160p" passes while "4k" makes sampleFromJson reject the entry.
bool isTier(const std::string& tier) {
    return tier == "sd" || tier == "720p" || tier == "1080p" || tier == "1440p" || tier == "2160p";
}

bool inKbpsRange(const Json& value) {
    return value.is_number() && value.get<double>() > 0 && value.get<double>() <= 500000;
}

// A missing field and one of the wrong type both give an empty string, which sampleFromJson
// refuses for the path and the encoder.
QString textOf(const Json& entry, const char* key) {
    const auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// Joins entries that are already serialised. That lets writeLocked add up their sizes and drop
// some without encoding anything again.
std::string documentText(const std::vector<std::string>& entries) {
    std::string text = Json{{"schema", "vlx-transcode-samples"},
                            {"version", 1},
                            {"exportedAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
                            {"entries", Json::array()}}
                           .dump();
    // The cut relies on "entries" being the last key, which ordered_json guarantees by keeping
    // insertion order. The text ends in "[]}"; removing two characters leaves "[", and two entries
    // a and b then give "[a,b]}".
    text.resize(text.size() - 2);  // reopen the empty list: "[]}"
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += ',';
        text += entries[i];
    }
    text += "]}";
    return text;
}

}  // namespace

// An invalid time is written as 0, which makes the sample the oldest and so among the first to be
// dropped.
Json sampleToJson(const TranscodeSample& sample, const QString& key) {
    return Json{{"path", key.toStdString()},
                {"size", sample.size},
                {"profile", sample.profile},
                {"encoder", sample.encoder.toStdString()},
                {"videoKbps", sample.videoKbps},
                {"sourceVideoKbps", sample.sourceVideoKbps},
                {"tier", sample.tier.toStdString()},
                {"seconds", sample.seconds},
                {"clips", sample.clips},
                {"at", sample.at.isValid() ? sample.at.toMSecsSinceEpoch() : 0}};
}

std::optional<std::pair<QString, TranscodeSample>> sampleFromJson(const Json& entry) {
    // value() throws on anything but an object, so this test has to come first. Below it, a
    // missing field becomes a null value and fails its type check.
    if (!entry.is_object()) return std::nullopt;
    const QString path = textOf(entry, "path");
    const QString encoder = textOf(entry, "encoder");
    const Json size = entry.value("size", Json());
    const Json profile = entry.value("profile", Json());
    const Json seconds = entry.value("seconds", Json());
    const Json clips = entry.value("clips", Json());
    const Json tier = entry.value("tier", Json());
    if (path.isEmpty() || path.size() > 4096 || encoder.isEmpty() || encoder.size() > 40) return std::nullopt;
    if (!size.is_number_integer() || size.get<qint64>() <= 0 || !profile.is_number_integer()) return std::nullopt;
    if (!inKbpsRange(entry.value("videoKbps", Json())) || !inKbpsRange(entry.value("sourceVideoKbps", Json()))) {
        return std::nullopt;
    }
    if (!tier.is_string() || !isTier(tier.get<std::string>())) return std::nullopt;
    if (!seconds.is_number() || !(seconds.get<double>() > 0)) return std::nullopt;
    // The upper bound protects the cast to int further down.
    if (!clips.is_number_integer() || clips.get<qint64>() <= 0 || clips.get<qint64>() > INT_MAX) return std::nullopt;
    const Json at = entry.value("at", Json());
    TranscodeSample sample;
    sample.size = size.get<qint64>();
    sample.profile = profile.get<qint64>();
    sample.encoder = encoder;
    // operator[] on a const object requires the key to exist; the range checks above have already
    // established that for both bitrates.
    sample.videoKbps = entry["videoKbps"].get<double>();
    sample.sourceVideoKbps = entry["sourceVideoKbps"].get<double>();
    sample.tier = QString::fromStdString(tier.get<std::string>());
    sample.seconds = seconds.get<double>();
    sample.clips = static_cast<int>(clips.get<qint64>());
    // The time is the one optional field. Without it the sample is still used but counts as
    // measured at the epoch, the oldest possible for ordinary dates.
    sample.at = QDateTime::fromMSecsSinceEpoch(at.is_number_integer() ? at.get<qint64>() : 0);
    return std::pair{path, sample};
}

TranscodeSampleCache::TranscodeSampleCache(QString filePath) : filePath_(std::move(filePath)) {}

void TranscodeSampleCache::loadLocked() {
    if (entries_) return;
    // The list is created before the file is read, so a failed or refused load leaves an empty
    // cache and is not tried again. The next stored sample then replaces the file.
    entries_.emplace();
    // A missing file has size 0 and passes on to the read below. writeLocked prunes to the same
    // limit.
    if (QFileInfo(filePath_).size() > kLargestSampleFileBytes) return;
    const auto stored = readFileIfPresent(filePath_);
    if (!stored) {
        qInfo().noquote() << QStringLiteral("TranscodeSampleCache: unreadable, measuring again: %1").arg(stored.error());
        return;
    }
    // Two levels: the result above reports a read error, while an empty optional here means there
    // is no file yet, which is not worth a log line.
    if (!*stored) return;
    // The last argument turns exceptions off, so broken text comes back as a discarded value.
    const Json document = Json::parse((*stored)->toStdString(), nullptr, false);
    if (document.is_discarded()) {
        qInfo().noquote() << QStringLiteral("TranscodeSampleCache: unreadable, measuring again: not valid JSON");
        return;
    }
    if (!document.is_object() || document.value("schema", Json()) != "vlx-transcode-samples") return;
    const Json version = document.value("version", Json());
    const Json list = document.value("entries", Json());
    // Version 1 and below are read; a file marked 2 is ignored as a whole.
    if (!version.is_number_integer() || version.get<qint64>() > 1 || !list.is_array()) return;
    for (const Json& item : list) {
        auto read = sampleFromJson(item);
        // One bad entry is skipped without losing the others.
        if (!read) continue;
        // Keys are normalised again on loading, so two stored paths that map to the same key
        // collapse into one, and the later entry wins.
        putLocked(samplePathKey(read->first), read->second);
    }
}

// A known key keeps its position and gets the new sample. For a new key the current size is
// recorded before appending, because that is the index the entry is about to take.
void TranscodeSampleCache::putLocked(const QString& key, const TranscodeSample& sample) {
    const auto place = places_.constFind(key);
    if (place != places_.cend()) {
        (*entries_)[*place].second = sample;
        return;
    }
    places_.insert(key, entries_->size());
    entries_->emplace_back(key, sample);
}

// Returns a copy made under the lock, so callers can use it while other threads store samples.
TranscodeSamples TranscodeSampleCache::readSampleCache() {
    std::lock_guard lock(mutex_);
    loadLocked();
    return TranscodeSamples(entries_->begin(), entries_->end());
}

void TranscodeSampleCache::storeSample(const QString& path, const TranscodeSample& sample) {
    std::lock_guard lock(mutex_);
    loadLocked();
    putLocked(samplePathKey(path), sample);
    writeLocked();
}

void TranscodeSampleCache::writeLocked() {
    Entries& entries = *entries_;
    std::vector<std::string> encoded;
    encoded.reserve(entries.size());
    for (const auto& [key, sample] : entries) encoded.push_back(sampleToJson(sample, key).dump());
    // The oldest measurements go first: beyond the count kept, and until the
    // document fits the size the reader accepts (long paths could make a
    // full document too large to be read back, losing every measurement).
    const std::size_t overhead = documentText({}).size();
    // Counts one comma per entry, one more than is written, so the estimate errs on the large
    // side. With an overhead of 120 and entries of 200 and 300 bytes it gives 622 for a text of
    // 621.
    std::size_t total = overhead + std::accumulate(encoded.begin(), encoded.end(), std::size_t{0},
                                                   [](std::size_t sum, const std::string& e) { return sum + e.size() + 1; });
    std::vector<std::size_t> byAge(entries.size());
    std::iota(byAge.begin(), byAge.end(), std::size_t{0});
    // Sorts indices and not the entries, which keep their order in the file. With equal times the
    // stable sort puts the earlier entry first in line to go.
    std::stable_sort(byAge.begin(), byAge.end(), [&entries](std::size_t a, std::size_t b) {
        return entries[a].second.at.toMSecsSinceEpoch() < entries[b].second.at.toMSecsSinceEpoch();
    });
    std::vector<bool> dropped(entries.size(), false);
    std::size_t kept = entries.size();
    for (const std::size_t index : byAge) {
        // Both limits must hold before dropping stops. With three samples too many and a small
        // document, the three oldest go; with long paths, more may follow until the size fits.
        if (static_cast<qsizetype>(kept) <= kMostKeptSamples && total <= static_cast<std::size_t>(kLargestSampleFileBytes)) {
            break;
        }
        dropped[index] = true;
        total -= encoded[index].size() + 1;
        --kept;
    }
    // Memory is pruned along with the file, so readSampleCache() shows what a fresh start would
    // load.
    if (kept < entries.size()) {
        Entries keptEntries;
        std::vector<std::string> keptEncoded;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (dropped[i]) continue;
            keptEntries.push_back(std::move(entries[i]));
            keptEncoded.push_back(std::move(encoded[i]));
        }
        entries = std::move(keptEntries);
        encoded = std::move(keptEncoded);
        // Removing entries shifts the indices: dropping the first of three moves the others from 1
        // and 2 to 0 and 1. The map is therefore rebuilt completely.
        places_.clear();
        for (std::size_t i = 0; i < entries.size(); ++i) places_.insert(entries[i].first, i);
    }
    const std::string text = documentText(encoded);
    // A failed write is only logged. The samples stay in memory, and the next store tries to write
    // the full set again.
    if (const Result<void> written = writeFileAtomically(filePath_, QByteArray::fromStdString(text)); !written) {
        qInfo().noquote() << QStringLiteral("TranscodeSampleCache: write failed: %1").arg(written.error());
    }
}

}  // namespace vlx
