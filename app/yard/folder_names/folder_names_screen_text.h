#pragma once

#include "app/yard/folder_names/folder_name_check.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

inline constexpr const char* kTmdbHintCategory = "tmdb_hint";
inline constexpr const char* kSameShowCategory = "same_show";

// How long ago a check ran, in whole units rounded down: "Checked just now",
// "Checked 5m ago", "Checked 3h ago", "Checked 2d ago". A time in the future
// reads "just now".
QString checkedAgoText(const QDateTime& checkedAt, const QDateTime& now);

// The line above the folder-names list: an invitation before the first check,
// else how many folders could be named more clearly (every stored proposal,
// whatever the search) and how long ago they were checked.
QString folderNamesSummary(const FolderSuggestionState& state, const QDateTime& now);

// "Checking...", "Check now" or "Check again".
QString folderNamesCheckLabel(const FolderSuggestionState& state);

// What the search box holds, as the list compares it.
QString folderSearchKey(const QString& typed);

enum class FolderNamesBody { neverChecked, nothingToChange, noMatch, list };

// The proposals the list shows for a search, TMDB hints apart, each in
// stored order.
struct FolderNamesListing {
    FolderNamesBody body = FolderNamesBody::neverChecked;
    std::vector<FolderSuggestion> rows;
    std::vector<FolderSuggestion> hints;
};
FolderNamesListing listFolderSuggestions(const FolderSuggestionState& state, const QString& searchKey);

// The text shown in place of a list; empty for `list`.
QString folderNamesBodyText(FolderNamesBody body);

QString tmdbHintGroupTitle(int hints);
QString tmdbHintGroupNote();

// Whether the proposal waits for a year nobody knows yet.
bool suggestionNeedsYear(const FolderSuggestion& suggestion);

// Why the proposal cannot be applied from the list; nothing when it can.
std::optional<QString> noRenameNote(const FolderSuggestion& suggestion);

// The question asked before a folder is renamed.
QString renameQuestionText(const FolderSuggestion& suggestion);

// The text of the notice after a rename: the new name and how many library
// items followed the folder.
QString renamedNoticeText(const QString& newName, int itemsUpdated);

}  // namespace vlx
