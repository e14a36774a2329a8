#include "app/browse/attention_chip_text.h"

namespace vlx {

namespace {

struct Wording {
    AttentionKind kind;
    int AttentionFlags::*count;
    const char* plural;
    const char* singular;
    const char* hint;
};

constexpr Wording kWordings[] = {
    {AttentionKind::unreadable, &AttentionFlags::unreadable, "cannot be played", "This file cannot be played",
     " — see Cleanup → Unreadable files"},
    {AttentionKind::noSubtitles, &AttentionFlags::noSubtitles, "have no subtitles", "No subtitles",
     " — Subtitles can find or make them"},
    {AttentionKind::audio, &AttentionFlags::audio, "flagged for audio quality", "Audio quality flagged this file",
     " — see Audio quality"},
    {AttentionKind::compress, &AttentionFlags::compress, "could be made smaller", "Could be made smaller",
     " — see Shrink & Convert"},
};

}  // namespace

std::vector<AttentionChipText> attentionChipTexts(const AttentionFlags& sums, int episodeCount) {
    std::vector<AttentionChipText> chips;
    for (const Wording& wording : kWordings) {
        const int count = sums.*wording.count;
        if (count == 0) continue;
        QString text = episodeCount > 1 ? QStringLiteral("%1 of %2 episodes ").arg(count).arg(episodeCount) +
                                              QString::fromUtf8(wording.plural)
                                        : QString::fromUtf8(wording.singular);
        chips.push_back({wording.kind, text + QString::fromUtf8(wording.hint)});
    }
    return chips;
}

}  // namespace vlx
