/*
 * Lays the names the user has chosen over proposals already stored in media_items.
 * overlayChosenNames reads the chosen names and the candidate rows, chosenNameChange works out
 * each row's new proposal in memory, and writeChosenNameChanges stores the results in chunks. Rows
 * can change between the read and the write, so each change carries the name and status it was
 * based on, and the update applies only where both still hold.
 */
#include "app/yard/enrichment/chosen_name_overlay.h"

#include "app/db/library_database.h"
#include "app/naming/chosen_names.h"
#include "app/naming/folder_layouts.h"
#include "app/naming/proposed_names.h"
#include "app/yard/media_item_status.h"

#include <QDebug>

#include <algorithm>

namespace vlx {
namespace {

// Splits a large update into short transactions instead of one long one.
constexpr std::size_t kRowsPerTransaction = 200;

DbResult<int> writeChunk(DbSession& session, const std::vector<ChosenNameChange>& changes, std::size_t from,
                         std::size_t to) {
    return session.transaction([&]() -> DbResult<int> {
        int written = 0;
        for (std::size_t i = from; i < to; ++i) {
            const ChosenNameChange& change = changes[i];
            const MediaItem& item = change.item;
            // The old name and status in the WHERE clause make a row that was changed meanwhile
            // match nothing, so it is skipped and not counted. IS is used for the name because in
            // SQL "= NULL" matches no row.
            auto count = session.write(
                "UPDATE media_items SET new_name = ?, destination_path = ?, name_parts_json = ?, status = ? "
                "WHERE id = ? AND new_name IS ? AND status = ?",
                {toSqlValue(item.newName), toSqlValue(item.destinationPath), toSqlValue(item.namePartsJson),
                 toSqlValue(item.status), toSqlValue(item.id), toSqlValue(change.oldName),
                 toSqlValue(change.oldStatus)},
                {TableChange{QStringLiteral("media_items"), TableChangeKind::Update}});
            if (!count) return tl::make_unexpected(count.error());
            written += *count;
        }
        return written;
    });
}

}  // namespace

std::optional<ChosenNameChange> chosenNameChange(const MediaItem& item, const std::optional<ChosenNames>& chosen,
                                                 const NamingSettingsSnapshot& settings) {
    // Leaves out items still waiting or being processed, names that are placeholders or were set
    // by hand, and items with no name yet, as there is no finished proposal to replace.
    if (item.status == YardStatus::Pending || item.status == YardStatus::Processing ||
        isPlaceholderName(item.newName) || item.customNameApplied || !item.newName) {
        return std::nullopt;
    }
    // The old name and status are taken before proposeItemName alters the copy; writeChunk needs
    // them for its check.
    ChosenNameChange change{item, item.newName, item.status};
    MediaItem& proposed = change.item;
    if (!proposeItemName(proposed, chosen, proposeOptionsOf(settings))) return std::nullopt;
    // Asked after the new proposal is in place, since a new name can move the target onto or away
    // from the current path.
    const bool atTarget = targetEqualsCurrentPath(proposed, settings.organiseKey);
    // Only Ready and NoAction trade places here; an item with another status keeps it even though
    // its name changes.
    if (item.status == YardStatus::NoAction && !atTarget) {
        proposed.status = YardStatus::Ready;
    } else if (item.status == YardStatus::Ready && atTarget) {
        proposed.status = YardStatus::NoAction;
    }
    return change;
}

// With 450 changes the chunks are 0 to 200, 200 to 400 and 400 to 450, the upper end excluded. The
// first chunk that fails stops the rest, and the error is returned without the count of rows
// written before it.
Result<int> writeChosenNameChanges(LibraryDatabase& database,
                                                  const std::vector<ChosenNameChange>& changes) {
    int written = 0;
    for (std::size_t from = 0; from < changes.size(); from += kRowsPerTransaction) {
        const std::size_t to = std::min(changes.size(), from + kRowsPerTransaction);
        auto chunk = database.run([&](DbSession& session) { return writeChunk(session, changes, from, to); });
        if (!chunk) return tl::make_unexpected(chunk.error().message);
        written += *chunk;
    }
    return written;
}

int overlayChosenNames(LibraryDatabase& database, const NamingSettingsSnapshot& settings) {
    const std::optional<ChosenNames> chosen = readChosenNames(database, QStringLiteral("Switching Yard"));
    if (!chosen) return 0;
    auto rows = database.run([](DbSession& session) {
        // Narrows the rows in SQL to those with an id or stored name parts to build from;
        // chosenNameChange then applies the finer checks, such as status and placeholder names.
        return session.select<MediaItems>(
            "SELECT * FROM media_items WHERE new_name IS NOT NULL AND custom_name_applied = 0 AND "
            "(tvdb_id IS NOT NULL OR tmdb_id IS NOT NULL OR name_parts_json IS NOT NULL)");
    });
    if (!rows) {
        qWarning().noquote() << u"Switching Yard: chosen names could not be laid over the proposals: " +
                                    rows.error().message;
        return 0;
    }
    std::vector<ChosenNameChange> changes;
    for (const MediaItem& item : *rows) {
        if (auto change = chosenNameChange(item, chosen, settings)) changes.push_back(std::move(*change));
    }
    auto written = writeChosenNameChanges(database, changes);
    if (!written) {
        qWarning().noquote() << u"Switching Yard: chosen names could not be laid over the proposals: " +
                                    written.error();
        // A failure is logged and reported as 0, so a caller cannot tell it from having nothing to
        // change.
        return 0;
    }
    return *written;
}

}  // namespace vlx
