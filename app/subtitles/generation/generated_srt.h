#pragma once

#include "app/db/tables/subtitle_gen_jobs_chunks.h"
#include "app/subtitles/files/cue_cleanup.h"
#include "app/subtitles/generation/chunk_planning.h"

#include <QString>

#include <vector>

namespace vlx {

// The cleaning of the subtitle files' area over a stitched transcript: the
// segments that are left, in time order, and what the cleaning did.
struct CleanedTranscript {
    std::vector<GeneratedSegment> segments;
    CueCleanupReport report;
};
CleanedTranscript cleanupTranscript(const std::vector<GeneratedSegment>& segments,
                                    const std::vector<SilenceSpan>& silences);

// Every cue held long enough to be read by `timing`, never into the next
// one; the cues as they are when the timing leaves times unchanged.
std::vector<GeneratedSegment> shapeCues(std::vector<GeneratedSegment> cues, const CueTimingOptions& timing);

// The SubRip text of the cues: numbered from 1, lines trimmed, cues without
// text left out, single line feeds, an empty line after every cue.
QString writeSrt(const std::vector<GeneratedSegment>& cues);

}  // namespace vlx
