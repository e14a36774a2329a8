/*
 * Turns the findings on one file into counts of 0 or 1 and adds such counts field by field, so two
 * episodes without subtitles give a noSubtitles of 2.
 */
#include "app/browse/movies/attention_flags.h"

#include "app/catalog/integrity/integrity_status.h"

namespace vlx {

AttentionFlags& AttentionFlags::operator+=(const AttentionFlags& other) {
    noSubtitles += other.noSubtitles;
    unreadable += other.unreadable;
    audio += other.audio;
    compress += other.compress;
    return *this;
}

AttentionFlags attentionFlagsFor(bool audioFlagged, bool shrinkCandidate, bool hasSubtitle,
                                 const QString& integrityStatus) {
    AttentionFlags flags;
    // The input says what is present and the flag what is lacking, hence the reversed values.
    flags.noSubtitles = hasSubtitle ? 0 : 1;
    flags.unreadable = isIntegrityFlagged(integrityStatus) ? 1 : 0;
    flags.audio = audioFlagged ? 1 : 0;
    flags.compress = shrinkCandidate ? 1 : 0;
    return flags;
}

}  // namespace vlx
