#pragma once

#include "app/core/json.h"
#include "app/db/tables/media_items.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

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
QString statusMeaning(const StoredYardStatus& status);

// The status an item gets from a proposed match. Only a match the metadata
// service confirmed is "Ready": a guess (from the file's contents or a loose
// title match) waits in "Review" for the user, so nothing renames it unseen.
YardStatus statusForProposedMatch(bool confirmedByService);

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
bool hasMutedProposal(const StoredYardStatus& status);
// An item that has a film or series identifier.
bool hasIdentifier(const MediaItem& item);
// A show the user chose or confirmed.
bool hasConfirmedShow(const MediaItem& item);

// Sets "No Action" when the item's target (its folder, `destination_path`
// when the layouts of `organiseKey` move it, and `new_name`) is its current
// path; yields whether it did.
bool markNoActionIfUnchanged(MediaItem& item, const QString& organiseKey);

// Whether the item's status is `status`, or is one this version does not know
// whose text holds that status's word ("Ready (auto)" names Ready): such a
// status is placed by the words it holds.
bool statusNames(const StoredYardStatus& stored, YardStatus status);

// The list's status order: errors and name clashes first, then duplicates,
// version conflicts, ambiguous matches, reviews, ready items, items with
// nothing to do, and everything else. A status this version does not know
// sorts with the errors when it names an error or a conflict ("Name
// Conflict"), with the ready items when it names Ready.
int statusSortRank(const StoredYardStatus& status);

}  // namespace vlx
