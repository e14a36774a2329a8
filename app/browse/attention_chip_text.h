#pragma once

#include "app/browse/movies/attention_flags.h"

#include <QString>

#include <vector>

namespace vlx {

// The four things a file can need attention for, in the order their chips stand.
enum class AttentionKind { unreadable, noSubtitles, audio, compress };

struct AttentionChipText {
    AttentionKind kind;
    QString tooltip;
    friend bool operator==(const AttentionChipText&, const AttentionChipText&) = default;
};

// One chip per non-zero count of `sums` over `episodeCount` files. For one
// file the tooltip speaks of "this file" ("No subtitles — Subtitles can find
// or make them"); for more it counts ("3 of 12 episodes have no subtitles —
// Subtitles can find or make them"). Nothing when every count is 0.
std::vector<AttentionChipText> attentionChipTexts(const AttentionFlags& sums, int episodeCount);

}  // namespace vlx
