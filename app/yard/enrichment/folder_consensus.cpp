/*
 * Settles which show a folder's TV items belong to and looks up again the items that point
 * elsewhere. applyFolderConsensus groups the stored rows by parent path and passes each group to
 * decideFolderConsensus, which only computes. There the rows are narrowed by the folder name,
 * their ids are counted, and the folder name is checked against the titles before a show is
 * chosen. The items that must follow then go through enrichSingleItem one at a time, which saves
 * them.
 */
#include "app/yard/enrichment/folder_consensus.h"

#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/path_text.h"
#include "app/catalog/names/title_similarity.h"
#include "app/db/library_database.h"
#include "app/naming/proposed_names.h"
#include "app/yard/enrichment/item_enrichment.h"
#include "app/yard/media_item_status.h"
#include "app/yard/yard_selections.h"

#include <QHash>

#include <algorithm>

#include <map>

namespace vlx {
namespace {

// Lowest titleSimilarity score at which two titles count as one show; exactly 60 still passes, as
// the tests use a strict less-than.
constexpr int kAlike = 60;

struct Row {
    // Points into the caller's item list, so a Row is valid only while that list stays alive and
    // unchanged.
    const MediaItem* item;
    QString show;  // parsed from the item's own file name
    std::optional<int> season;
};

Row readRow(const MediaItem& item) {
    const ParsedContext parsed = parseMediaName(item.fileName, item.originalPath, MediaKind::TV);
    std::optional<int> season = parsed.tv.season;
    // A season stored on the item wins over the one parsed from its name and path.
    if (item.season) season = static_cast<int>(*item.season);
    return Row{&item, parsed.showName.trimmed(), season};
}

// The rows of a folder named like "Show S02" that belong to that show and season.
std::vector<Row> rowsMatchingFolderHint(const QString& folder, std::vector<Row> rows) {
    const auto hint = parseFolderShowSeason(folder);
    if (!hint) return rows;
    std::erase_if(rows, [&hint](const Row& row) {
        if (titleSimilarity(row.show, hint->showName) < kAlike) return true;
        // A row without a season stays, and a hint without a positive season drops nothing here:
        // with hint season 2, a row of season 3 goes and one with no season is kept.
        return row.season && hint->season > 0 && *row.season != hint->season;
    });
    return rows;
}

struct Votes {
    std::optional<qint64> confirmed;
    std::vector<std::pair<qint64, int>> counts;  // in the order of each id's first vote
    QString referenceName;

    void add(qint64 id) {
        for (auto& [known, count] : counts) {
            if (known == id) {
                ++count;
                return;
            }
        }
        counts.emplace_back(id, 1);
    }
    // The id with most votes; on a tie the one voted for first.
    std::pair<qint64, int> leader() const {
        // Only a strictly larger count replaces the best, so ids 7 and 9 with two votes each give
        // {7, 2}. Without votes the result is {0, 0}, which chooseShow rejects by its count.
        std::pair<qint64, int> best{0, 0};
        for (const auto& entry : counts) {
            if (entry.second > best.second) best = entry;
        }
        return best;
    }
};

Votes countVotes(const std::vector<Row>& rows) {
    Votes votes;
    bool referenceRead = false;
    for (const Row& row : rows) {
        const MediaItem& item = *row.item;
        if (!item.tvdbId || item.status == YardStatus::Error) continue;
        // The first row that gets this far supplies the reference name, even an empty one; later
        // rows are not tried.
        if (!referenceRead) {
            votes.referenceName = firstCandidateName(item.candidatesJson);
            referenceRead = true;
        }
        if (!votes.confirmed && (item.status == YardStatus::Ready || item.status == YardStatus::LocalReady)) {
            votes.confirmed = *item.tvdbId;
        }
        // An ambiguous row casts no vote, though it may have supplied the reference name above.
        if (item.status != YardStatus::Ambiguous) votes.add(*item.tvdbId);
    }
    return votes;
}

std::optional<qint64> chooseShow(const std::vector<Row>& rows, const Votes& votes) {
    for (const Row& row : rows) {
        if (hasConfirmedShow(*row.item)) return *row.item->tvdbId;
    }
    if (votes.confirmed) return votes.confirmed;
    const auto [id, count] = votes.leader();
    // Half of the rows, rounded up, and rows that cast no vote count too: 5 rows need 3 votes, 4
    // rows need 2.
    const int needed = (static_cast<int>(rows.size()) + 1) / 2;
    if (count == 0 || count < needed) return std::nullopt;
    return id;
}

}  // namespace

std::optional<FolderConsensus> decideFolderConsensus(const QString& folder, const std::vector<MediaItem>& items) {
    std::vector<Row> rows;
    rows.reserve(items.size());
    for (const MediaItem& item : items) rows.push_back(readRow(item));
    rows = rowsMatchingFolderHint(folder, std::move(rows));
    if (rows.empty()) return std::nullopt;

    const Votes votes = countVotes(rows);
    // Also ends folders whose only ids sit on ambiguous rows, before a show is looked for.
    if (votes.counts.empty() && !votes.confirmed) return std::nullopt;

    QStringList shows;
    for (const Row& row : rows) shows << row.show;
    const std::optional<QString> reference =
        votes.referenceName.isEmpty() ? std::nullopt : std::optional<QString>(votes.referenceName);
    if (!folderMatchesTitles(folder, shows, reference)) return std::nullopt;

    const std::optional<qint64> chosen = chooseShow(rows, votes);
    if (!chosen) return std::nullopt;

    FolderConsensus consensus{*chosen, {}};
    for (const Row& row : rows) {
        const MediaItem& item = *row.item;
        // An item without an id compares unequal to the chosen show, so it is repointed too.
        // Manual choices stay untouched, and an empty title gives nothing to compare.
        if (item.tvdbId == chosen || item.manualOverride || row.show.isEmpty()) continue;
        if (reference && titleSimilarity(*reference, row.show) < kAlike) continue;
        consensus.repointed.push_back(item.id);
    }
    if (consensus.repointed.empty()) return std::nullopt;
    return consensus;
}

Result<void> applyFolderConsensus(const EnrichmentParts& parts, const std::atomic_bool& stop) {
    auto rows = parts.database->run([](DbSession& session) {
        return tvYardItems(session);
    });
    if (!rows) return tl::make_unexpected(rows.error().message);

    std::map<QString, std::vector<MediaItem>> folders;
    for (MediaItem& item : *rows) folders[parentPath(item.originalPath)].push_back(std::move(item));

    for (const auto& [folder, items] : folders) {
        const auto consensus = decideFolderConsensus(folder, items);
        if (!consensus) continue;
        for (const qint64 id : consensus->repointed) {
            if (stop.load()) return {};
            // The id was taken from this same list, so the search finds it. The item is copied
            // because the grouped list is const.
            auto it = std::find_if(items.begin(), items.end(), [id](const MediaItem& item) { return item.id == id; });
            MediaItem item = *it;
            item.tvdbId = consensus->showId;
            item.tmdbId.reset();
            // The proposal named the other show: without one, the item is
            // looked up again under the folder's show instead of keeping a
            // name that no longer fits its identifier.
            item.newName.reset();
            // A failure is recorded on the item itself, so the loop goes on with the next one.
            enrichSingleItem(parts, item, false);
        }
    }
    return {};
}

}  // namespace vlx
