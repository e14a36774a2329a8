#pragma once

#include "app/core/json.h"
#include "app/db/tables/media_items.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The Switching Yard's statuses, compared as exact texts everywhere.
namespace yard_status {
inline constexpr auto Pending = "Pending";
inline constexpr auto Processing = "Processing...";
inline constexpr auto Ready = "Ready";
inline constexpr auto LocalReady = "Local Ready";
inline constexpr auto Review = "Review";
inline constexpr auto Ambiguous = "Ambiguous";
inline constexpr auto Unsure = "Unsure";
inline constexpr auto NoAction = "No Action";
inline constexpr auto Duplicate = "Duplicate";
inline constexpr auto VersionConflict = "Version Conflict";
inline constexpr auto Error = "Error";
inline constexpr auto Conflict = "Conflict";
// A bookkeeping row for a related file, never an item of the Yard.
inline constexpr auto Sidecar = "Sidecar";
}  // namespace yard_status

// The item types of the Yard.
namespace yard_type {
inline constexpr auto Tv = "TV";
inline constexpr auto Movie = "Movie";
inline constexpr auto Photo = "Photo";
inline constexpr auto HomeVideo = "HomeVideo";
inline constexpr auto Unknown = "Unknown";
}  // namespace yard_type

// What an item's proposed name holds while its look-up is under way: the item
// whose match the user just chose, and the items of the same show behind it.
inline constexpr auto FetchingDetailsPlaceholder = "Fetching details...";
inline constexpr auto QueuedPlaceholder = "Queued...";

// The error text of an item left "Conflict" because another item of the same
// rename run would get the same name.
inline constexpr auto kBatchClashExplanation =
    "Another file in this batch would get the same name, so neither was renamed. Change one of the names and "
    "rename again.";

// Whether the proposed name is one of the two placeholders, never a name.
bool isPlaceholderName(const std::optional<QString>& newName);

// The status explained for the user (tooltip, details); a status without an
// explanation is its own word.
QString statusMeaning(const QString& status);

// The status an item gets from a proposed match. Only a match the metadata
// service confirmed is "Ready": a guess (from the file's contents or a loose
// title match) waits in "Review" for the user, so nothing renames it unseen.
QString statusForProposedMatch(bool confirmedByService);

// The JSON list in the text; an absent, empty or unreadable text, or JSON that
// is not a list, is the empty list.
std::vector<Json> decodeJsonListOrEmpty(const std::optional<QString>& text);
// How many candidates the item's list holds, 0 when it cannot be read.
int candidateCount(const std::optional<QString>& candidatesJson);

// "Pending", "Unsure", "Local Ready" or "Review" with a non-empty proposed name.
bool isApprovable(const MediaItem& item);
bool isApprovable(const std::optional<MediaItem>& item);
// "Ready" with a non-empty proposed name: the only items a rename run renames.
bool isRenamable(const MediaItem& item);
bool isRenamable(const std::optional<MediaItem>& item);
// Statuses whose proposed name the list shows muted.
bool hasMutedProposal(const QString& status);
// An item that has a film or series identifier.
bool hasIdentifier(const MediaItem& item);
// A show the user chose or confirmed.
bool hasConfirmedShow(const MediaItem& item);

// Sets "No Action" when the item's target (its folder, `destination_path`
// when the layouts of `organiseKey` move it, and `new_name`) is its current
// path; yields whether it did.
bool markNoActionIfUnchanged(MediaItem& item, const QString& organiseKey);

// The list's status order: errors and name clashes first, then duplicates,
// version conflicts, ambiguous matches, reviews, ready items, items with
// nothing to do, and everything else.
int statusSortRank(const QString& status);

}  // namespace vlx
