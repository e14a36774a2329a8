#pragma once

#include "app/catalog/scan/file_kinds.h"
#include "app/db/tables/media_items.h"

#include <QString>

#include <optional>

namespace vlx {

// The colour roles a status is drawn with. The screen resolves them against
// the theme's palette, except the two fixed accents, whose colours are given.
enum class StatusTone {
    Success,
    SuccessFill,
    Warning,
    WarningFill,
    AmbiguousAccent,
    AmbiguousFill,
    Information,
    InformationFill,
    Duplicate,
    DuplicateFill,
    VersionConflict,
    VersionConflictFill,
    Error,
    ErrorFill,
    PrimaryText,
    MutedText,
    Transparent,
    OrangeAccent,  // kOrangeAccentColour
    PurpleAccent,  // kPurpleAccentColour
};
inline constexpr auto kOrangeAccentColour = "#E68619";
inline constexpr auto kPurpleAccentColour = "#9B59B6";

// How a status is shown: text and icon colour, the fill behind its label, its
// accent, and its icon (a code point of the control set's icon font).
struct StatusLook {
    StatusTone text;
    StatusTone fill;
    StatusTone accent;
    char16_t icon;
};
StatusLook statusLook(YardStatus status);

// The tab of the item details that opens first.
enum class YardDetailTab { Rename, Details, Match };
YardDetailTab defaultDetailTab(const MediaItem& item);

// Why a rename run left the item in the Yard, as its summary groups items:
// "already had that name", "would get the same name as another file", ...
QString renameReasonPhrase(YardStatus status, const std::optional<QString>& errorLog);

// The note under the proposed name of a file that is not looked up online;
// the long form also points to pipelines. None for a video.
std::optional<QString> nonVideoNote(std::optional<LibraryFileKind> kind, bool longForm = false);

}  // namespace vlx
