#pragma once

#include <QString>

namespace vlx {

// What a file may need the user's attention for. For one file each count is 0
// or 1; a show adds up the flags of its episodes.
struct AttentionFlags {
    int noSubtitles = 0;
    int unreadable = 0;
    int audio = 0;
    int compress = 0;

    bool anySet() const { return noSubtitles != 0 || unreadable != 0 || audio != 0 || compress != 0; }

    AttentionFlags& operator+=(const AttentionFlags& other);
    friend AttentionFlags operator+(AttentionFlags a, const AttentionFlags& b) { return a += b; }
    friend bool operator==(const AttentionFlags&, const AttentionFlags&) = default;
};

// The flags of one file: no subtitle beside it, an integrity check that found
// it structurally broken, changed or gone, a dialogue-balance finding, or a
// file that could be made smaller. Integrity states are compared without
// regard to letter case: the scan stores "StructuralError", other writers
// "structuralError", and both mean the same broken file.
AttentionFlags attentionFlagsFor(bool audioFlagged, bool shrinkCandidate, bool hasSubtitle,
                                 const QString& integrityStatus);

}  // namespace vlx
