#pragma once

#include "app/identify/metadata/backend_error.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace vlx {

// One aired (or announced) episode of a series of which the library holds no file.
struct MissingEpisode {
    qint64 seriesTvdbId = 0;
    QString seriesName;  // the cached series' name, or "Unknown"
    int season = 0;      // never 0: specials are not reported
    int episode = 0;
    std::optional<QString> episodeName;
    std::optional<QString> firstAired;  // as the cache stores it
    bool upcoming = false;              // first aired after the moment of the check

    friend bool operator==(const MissingEpisode&, const MissingEpisode&) = default;
};

enum class SeriesCompareStatus { hasMissing, allPresent, noSeriesMatch, episodeListNotCached, lookupFailed };

// The outcome of the check for one series group of the library.
struct SeriesCheckSummary {
    QString name;
    std::optional<qint64> seriesTvdbId;  // none for noSeriesMatch and lookupFailed
    SeriesCompareStatus status = SeriesCompareStatus::allPresent;
    int fileCount = 0;  // the library episode rows of the group
    int missingCount = 0;
    std::optional<NetworkErrorKind> errorKind;  // lookupFailed only
    std::optional<QString> errorDetail;         // lookupFailed only: the failure's text for the user

    friend bool operator==(const SeriesCheckSummary&, const SeriesCheckSummary&) = default;
};

// The result of one check.
struct MissingEpisodeReport {
    // Per group display name, sorted by season and episode; only groups with
    // at least one missing episode.
    std::map<QString, std::vector<MissingEpisode>> missingBySeries;
    // One per group, sorted by name without regard to case.
    std::vector<SeriesCheckSummary> summaries;
    bool offline = false;  // the check ran without online look-ups

    friend bool operator==(const MissingEpisodeReport&, const MissingEpisodeReport&) = default;
};

// The last report and when the last full check completed; kept in memory only,
// so it is empty after a start until a check runs. Thread-safe.
class LastMissingEpisodeReport {
public:
    struct Snapshot {
        std::optional<MissingEpisodeReport> report;
        std::optional<QDateTime> checkedAt;
    };

    Snapshot snapshot() const;
    // A full check: the report and the time it completed.
    void storeCheck(MissingEpisodeReport report, QDateTime checkedAt);
    // A report changed by a re-check of one series; the time stays.
    void storeReport(MissingEpisodeReport report);

private:
    mutable std::mutex mutex_;
    Snapshot snapshot_;
};

}  // namespace vlx
