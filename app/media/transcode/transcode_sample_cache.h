#pragma once

#include "app/media/transcode/transcode_estimate.h"

#include <nlohmann/json_fwd.hpp>

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace vlx {

inline const QString kTranscodeSamplesFileName = QStringLiteral("transcode_samples.json");
inline constexpr qsizetype kMostKeptSamples = 20000;
// A larger file is not read, so the writer never makes one.
inline constexpr qint64 kLargestSampleFileBytes = 8 * 1024 * 1024;

// One entry of the stored document; `key` is the file's path key.
nlohmann::ordered_json sampleToJson(const TranscodeSample& sample, const QString& key);
// None when any field is out of range.
std::optional<std::pair<QString, TranscodeSample>> sampleFromJson(const nlohmann::ordered_json& entry);

// The measurements of short test encodes, one per file, kept in
// "transcode_samples.json" in the application-data folder. The file is read
// once, at the first use; every stored sample rewrites it atomically. Safe to
// use from several threads.
class TranscodeSampleCache {
public:
    explicit TranscodeSampleCache(QString filePath);

    // Keyed by `samplePathKey`.
    TranscodeSamples readSampleCache();
    // A new measurement of a file replaces its old one and keeps its place.
    void storeSample(const QString& path, const TranscodeSample& sample);

private:
    using Entries = std::vector<std::pair<QString, TranscodeSample>>;  // in insertion order
    void loadLocked();
    void putLocked(const QString& key, const TranscodeSample& sample);
    void writeLocked();

    QString filePath_;
    std::mutex mutex_;
    std::optional<Entries> entries_;
    QHash<QString, std::size_t> places_;  // key to its index in entries_
};

}  // namespace vlx
