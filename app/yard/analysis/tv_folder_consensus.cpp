// The other episodes of a Switching Yard item's folder, and the series they agree on.
#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/path_text.h"
#include "app/catalog/names/title_similarity.h"
#include "app/core/path_style.h"
#include "app/db/queries/folder_scope.h"
#include "app/db/tables/table_helpers.h"
#include "app/naming/proposed_names.h"
#include "app/yard/analysis/episode_match.h"
#include "app/yard/analysis/tv_analysis.h"

#include <stdexcept>

namespace vlx {

namespace {

QString guessedShowName(const QString& fileName, const QString& path) {
    return parseMediaName(fileName, path).showName.trimmed();
}

// A manual override alone is not enough: the id is what consensusSeriesId returns, and the
// candidates supply the name it compares.
bool isUsersMatch(const MediaItem& item) {
    return item.manualOverride && item.tvdbId && item.candidatesJson;
}

}  // namespace

std::vector<MediaItem> folderSiblingItems(LibraryDatabase& database, const QString& path,
                                          std::optional<YardItemType> type, std::optional<qint64> leaveOut) {
    const QString folder = parentPath(path);
    // The folder test of every query of rows under a folder: exact paths in the
    // POSIX style, so "_" and "%" in folder names are no wildcards.
    const SqlCondition under = underFolder("original_path", folder, pathStyleOf(path));
    QByteArray where = "WHERE " + under.sql;
    SqlParams params = under.params;
    // The type is appended to both the text and the parameters after the folder condition, so the
    // placeholders and the bound values keep the same order.
    if (type) {
        where += " AND type = ?";
        params.push_back(toSqlValue(*type));
    }
    auto rows = database.run([&](DbSession& session) { return selectWhere<MediaItems>(session, where, params); });
    if (!rows) throw std::runtime_error(rows.error().message.toStdString());
    std::vector<MediaItem> siblings;
    for (MediaItem& row : *rows) {
        // Compares the direct parent exactly, so an episode in a subfolder does not count as a
        // sibling.
        if (parentPath(row.originalPath) != folder) continue;
        if (leaveOut && row.id == *leaveOut) continue;
        siblings.push_back(std::move(row));
    }
    return siblings;
}

// The item's own stored row is not left out of the siblings, so an id saved there votes as well.
std::optional<qint64> consensusSeriesId(LibraryDatabase& database, const MediaItem& item) {
    const QString folder = parentPath(item.originalPath);
    const std::optional<FolderShowSeason> hint = parseFolderShowSeason(folder);
    // When the folder names a show and season that this file does not fit, its neighbours say
    // nothing about the file.
    if (hint && !fitsFolderHint(item.fileName, item.originalPath, *hint)) return std::nullopt;

    std::vector<MediaItem> siblings =
        folderSiblingItems(database, item.originalPath, YardItemType::Tv, std::nullopt);
    if (hint) {
        // Files that do not fit the folder neither vote nor lend their names. This must happen
        // before pointers into the list are taken below, since erasing moves the elements.
        std::erase_if(siblings, [&](const MediaItem& sibling) {
            return !fitsFolderHint(sibling.fileName, sibling.originalPath, *hint);
        });
    }
    const QString name = guessedShowName(item.fileName, item.originalPath);
    if (name.isEmpty()) return std::nullopt;
    // Holds pointers into `siblings`, which must not grow, shrink or be reordered from here on.
    std::vector<const MediaItem*> withIds;
    for (const MediaItem& sibling : siblings) {
        if (sibling.tvdbId) withIds.push_back(&sibling);
    }
    if (withIds.empty()) return std::nullopt;

    QStringList names{name};
    for (const MediaItem& sibling : siblings) {
        if (const QString other = guessedShowName(sibling.fileName, sibling.originalPath); !other.isEmpty())
            names << other;
    }

    // A user's match outranks the votes, but only the first one found is tried. If its name scores
    // below 60 against this file's show name, the vote decides.
    const auto usersChoice = std::find_if(siblings.begin(), siblings.end(), isUsersMatch);
    if (usersChoice != siblings.end()) {
        const QString chosen = firstCandidateName(usersChoice->candidatesJson);
        if (!chosen.isEmpty() && titleSimilarity(chosen, name) >= 60) return usersChoice->tvdbId;
    }

    // Keeping the order settles ties, as max_element returns the first of equal entries: ids 10,
    // 20, 20, 10 give two votes each, and 10 wins.
    std::vector<std::pair<qint64, int>> votes;  // in the order first counted
    for (const MediaItem* sibling : withIds) {
        const auto it =
            std::find_if(votes.begin(), votes.end(), [&](const auto& vote) { return vote.first == *sibling->tvdbId; });
        if (it == votes.end())
            votes.emplace_back(*sibling->tvdbId, 1);
        else
            ++it->second;
    }
    // There is at least one vote, because an empty `withIds` has already returned, so the winner
    // can be dereferenced.
    const auto winner =
        std::max_element(votes.begin(), votes.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const QString candidateName = firstCandidateName(withIds.front()->candidatesJson);
    // Both tests must pass before the winner is used; a similarity of 59 gives no series even if
    // all siblings agree.
    if (folderMatchesTitles(folder, names, candidateName) && titleSimilarity(name, candidateName) >= 60)
        return winner->first;
    return std::nullopt;
}

}  // namespace vlx
