/*
 * Gathers the rows with a readable, non-empty track inventory from both library tables into one
 * path-sorted list, giving up with the database error as soon as either query fails.
 */
#include "app/media/transcode/track_surgery_candidates.h"

#include "app/db/db_session.h"

#include <algorithm>

namespace vlx {

namespace {

DbResult<void> readCandidates(DbSession& session, const char* table, std::vector<TrackSurgeryCandidate>& into) {
    auto read = session.query(
        QByteArrayLiteral("SELECT file_path, file_name, file_size, bitrate_kbps, tracks_json FROM ") + table +
            " WHERE tracks_json IS NOT NULL",
        {}, [&into](const ResultRow& row) {
            std::optional<TrackInventory> inventory = readTrackInventory(row.text(4));
            if (!inventory || inventory->empty()) return true;
            TrackSurgeryCandidate candidate;
            candidate.path = row.text(0);
            candidate.fileName = row.text(1);
            candidate.sizeBytes = row.isNull(2) ? 0 : row.integer(2);
            if (!row.isNull(3)) candidate.bitrateKbps = row.integer(3);
            candidate.inventory = std::move(*inventory);
            into.push_back(std::move(candidate));
            return true;
        });
    if (!read) return tl::make_unexpected(read.error());
    return {};
}

}  // namespace

DbResult<std::vector<TrackSurgeryCandidate>> loadTrackSurgeryCandidates(DbSession& session) {
    std::vector<TrackSurgeryCandidate> rows;
    for (const char* table : {"library_episodes", "library_movies"}) {
        if (auto read = readCandidates(session, table, rows); !read) return tl::make_unexpected(read.error());
    }
    // Comparing in lower case puts "a.mkv" before "B.mkv", where plain order would not. Paths that
    // differ only in case keep their load order, episodes first.
    std::stable_sort(rows.begin(), rows.end(), [](const TrackSurgeryCandidate& a, const TrackSurgeryCandidate& b) {
        return a.path.toLower() < b.path.toLower();
    });
    return rows;
}

}  // namespace vlx
