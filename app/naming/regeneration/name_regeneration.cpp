/*
 * Rebuilds the proposed names of stored items after the naming settings change, without touching
 * names the user typed. Each row is read once, a copy of it is regenerated in memory, and the copy
 * is saved only if the stored row still equals the one read. Episodes get a new file name and
 * folder, films only a new folder, and other item types are left alone. The status is settled
 * last, from the finished proposal.
 */
#include "app/naming/regeneration/name_regeneration.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/naming/chosen_names.h"
#include "app/naming/folder_layouts.h"
#include "app/naming/media_file_name.h"
#include "app/naming/proposed_names.h"

namespace vlx {
namespace {

// A season and episode the user set by hand outlive every re-parse of the
// file name: "Show - 07.mkv" matched by hand to S02E07 stays S02E07.
bool hasHandSetEpisode(const MediaItem& item) {
    // The override flag alone is not enough: without both a season and an episode the numbers are
    // parsed from the file name again.
    return item.manualOverride && item.season && item.episode;
}

// A false result can come after the season and episode have been overwritten, so the caller must
// then drop the item and not save it.
bool regenerateEpisode(MediaItem& item, const NamingSettingsSnapshot& settings,
                       const std::optional<ChosenNames>& chosen) {
    const ParsedContext parsed = parseMediaName(item.fileName, item.originalPath);
    if (!hasHandSetEpisode(item)) {
        if (!parsed.tv.season || !parsed.tv.episode) return false;
        item.season = *parsed.tv.season;
        item.episode = *parsed.tv.episode;
        item.episodeEnd = parsed.tv.episodeEnd;
    }

    // The stored candidate's name wins over the parsed one, and the same show name then serves the
    // file name and the folder.
    QString show = firstCandidateName(item.candidatesJson);
    if (show.isEmpty()) show = parsed.showName;
    if (hasEpisodeMarker(item.episodeTitle, show)) item.episodeTitle.reset();

    SettingsNameInput input;
    input.title = show;
    input.season = item.season;
    input.episode = item.episode;
    input.episodeEnd = item.episodeEnd;
    input.episodeTitle = item.episodeTitle;
    input.extension = item.extension;
    input.part = item.part;
    const QString name = buildNameFromSettings(input, settings);
    if (name.isEmpty()) return false;
    item.newName = name;
    item.destinationPath = layoutFolderName(show, settings.format, settings.organiseKey, item.season);

    // This runs last, on an item that already carries the name and folder built from the settings;
    // without chosen names those stand as they are.
    if (chosen) proposeItemName(item, chosen, proposeOptionsOf(settings), true);
    return true;
}

// Needs a chosen name or at least a title among the stored name parts, with the chosen one
// preferred.
bool regenerateFilmFolder(MediaItem& item, const NamingSettingsSnapshot& settings) {
    const auto parts = readNameParts(item.namePartsJson);
    if (!parts || (!parts->chosen && !parts->title)) return false;
    const QString folder =
        movieFolderFor(*parts, parts->chosen ? *parts->chosen : *parts->title, proposeOptionsOf(settings));
    // A missing destination counts as an empty one, so an unset path and an empty folder are no
    // change.
    if (folder == item.destinationPath.value_or(QString())) return false;
    item.destinationPath = folder;
    if (item.status == YardStatus::NoAction) item.status = YardStatus::Ready;
    return true;
}

// Every stored column of the two rows is equal.
bool sameRow(const MediaItem& a, const MediaItem& b) {
// Each column expands to "&& a.field == b.field" after the leading true, so a column added to the
// list is compared without an edit here.
#define VLX_SAME_COLUMN(field, ...) &&a.field == b.field
    return true VLX_MEDIA_ITEMS_COLUMNS(VLX_SAME_COLUMN);
#undef VLX_SAME_COLUMN
}

}  // namespace

bool regenerateItemName(MediaItem& item, const NamingSettingsSnapshot& settings,
                        const std::optional<ChosenNames>& chosen) {
    if (item.customNameApplied) return false;
    bool proposed = false;
    if (item.type == YardItemType::Tv) {
        proposed = regenerateEpisode(item, settings, chosen);
    } else if (item.type == YardItemType::Movie) {
        proposed = regenerateFilmFolder(item, settings);
    }
    if (!proposed) return false;
    // The status follows the proposal both ways: a file already at its target
    // needs nothing, and one that no longer is waits to be renamed again.
    if (targetEqualsCurrentPath(item, settings.organiseKey)) {
        item.status = YardStatus::NoAction;
    } else if (item.status == YardStatus::NoAction) {
        item.status = YardStatus::Ready;
    }
    return true;
}

Result<bool> saveRegeneratedItem(LibraryDatabase& database, const MediaItem& read,
                                                MediaItem regenerated) {
    auto saved = database.run([&read, &regenerated](DbSession& session) -> DbResult<bool> {
        auto now = session.select<MediaItems>("SELECT * FROM media_items WHERE id = ?", {toSqlValue(read.id)});
        if (!now) return tl::make_unexpected(now.error());
        // False means the row was deleted or changed since it was read; the newer row is kept and
        // this is not an error.
        if (now->size() != 1 || !sameRow(now->front(), read)) return false;
        auto written = saveMediaItem(session, regenerated);
        if (!written) return tl::make_unexpected(written.error());
        return true;
    });
    if (!saved) return tl::make_unexpected(saved.error().message);
    return *saved;
}

Result<NameRegenerationCounts> regenerateNames(LibraryDatabase& database,
                                                              const NamingSettingsSnapshot& settings) {
    auto rows = database.run([](DbSession& session) { return yardItemsNotInError(session); });
    if (!rows) return tl::make_unexpected(rows.error().message);
    // Read once before the loop, so all rows are proposed from the same chosen names.
    const std::optional<ChosenNames> chosen = readChosenNames(database, QStringLiteral("Regenerate names"));

    NameRegenerationCounts counts;
    for (const MediaItem& read : *rows) {
        // The untouched row is kept beside the copy, since saveRegeneratedItem compares it with
        // what is stored.
        MediaItem item = read;
        if (!regenerateItemName(item, settings, chosen)) continue;
        auto saved = saveRegeneratedItem(database, read, item);
        // The first database error ends the run and returns no counts, while a row that changed
        // meanwhile is only counted in keptNewer.
        if (!saved) return tl::make_unexpected(saved.error());
        ++(*saved ? counts.saved : counts.keptNewer);
    }
    return counts;
}

}  // namespace vlx
