#pragma once

#include <Qt>

namespace vlx {

// The data roles of the show list model, read by the show card and the
// detailed row and by the page. One model row is one visible show.
namespace tv_show_roles {
enum Role : int {
    ShowKey = Qt::UserRole + 1,  // QString: the show's identity on the page
    DisplayName,                 // QString: the name shown for it
    EpisodeCount,                // int: E, its episodes (missing files included)
    CardFacts,                   // QString: "E ep · S seasons"
    RowSummary,                  // QString: the detailed row's second line
    Attention,                   // AttentionFlags (QVariant::fromValue): sums over its present episodes
    StatusLabel,                 // QString: the attention label ("Not a show?", ...), empty when none
    Status,                      // MatchAttention (QVariant::fromValue): what StatusLabel flags, invalid when none
    UnsureReason,                // QString: why the match is unsure, empty when none
    Selected,                    // bool: the show is ticked
    DuplicateCount,              // int: its episodes that have another copy
    MissingCount,                // int: missing episodes of its series, 0 when none
    MismatchedCount,             // int: its episodes whose match status is "Mismatch"
    FolderName,                  // QString: the card's folder line, empty when not shown
    FolderPath,                  // QString: the show-root folder of its first episode
    FirstFilePath,               // QString: the first episode's file, empty without episodes
    Poster,                      // QImage: the loaded poster, null until loaded
};
}  // namespace tv_show_roles

}  // namespace vlx
