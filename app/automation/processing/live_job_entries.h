#pragma once

#include "app/core/processing_center.h"

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class EnrichmentProgress;
class LibraryScanState;
struct RunQueueSummary;
class SwitchingYardState;

// The live entries of the Processing Center's job list that the library and
// the Switching Yard report as state, built fresh from it.

// "index:<root id>", "Indexing folder": each root being scanned, with the file
// being indexed (or how many were found) and the files processed.
std::vector<ProcessingJob> scanEntries(const LibraryScanState& scans);
// "rename", "Renaming files", while a rename run is part way.
std::vector<ProcessingJob> renameEntries(const SwitchingYardState& yard);
// "sy:<item>", "Switching Yard lookup", per look-up in flight, then
// "switching_yard", "Switching Yard lookups", while items wait for one and
// a look-up run is on.
std::vector<ProcessingJob> yardLookupEntries(const SwitchingYardState& yard, const EnrichmentProgress& progress);
// "pipeline_run", "Pipeline run", while the pipeline run queue runs a file or
// holds one waiting: the files under way (or how many wait), and how many of
// the listed files have ended.
std::vector<ProcessingJob> pipelineRunEntries(const RunQueueSummary& queue);

// One subtitle generation as the Processing Center shows it.
struct SubtitleGenerationFacts {
    QString id;  // the stored job's id, else the queue row's key
    bool running = false;
    QString stage;      // what the job does now; empty before it says
    QString videoName;  // the video's title or file name
    bool cancelling = false;
    int chunksDone = 0;
    int chunks = 0;
};
// "subtitle_gen:<job id>", "Subtitle generation", per generation that runs:
// its stage (else the video), "Cancelling <name>…" once a stop was asked for,
// and the chunks done of its chunks.
std::vector<ProcessingJob> subtitleGenerationEntries(const std::vector<SubtitleGenerationFacts>& generations);

// "transcode_setup:<path>", "Transcode", per file the transcode queue is
// still setting up (probed and planned before it becomes a job).
std::vector<ProcessingJob> transcodeSetupEntries(const QStringList& paths);

// What a counted run of some service does now.
struct CountedRunFacts {
    bool running = false;
    QString detail;  // the run's own detail line
    int done = 0;
    int total = 0;
    std::optional<QDateTime> startedAt;
};
// Shrink & Convert: "transcode_analysis", "Shrink & Convert analysis", while
// it estimates the library's files ("Estimating file <n>", the files
// estimated so far); otherwise "transcode_measure", "Measuring savings",
// while it encodes its samples ("Sample <n> of <total>").
std::vector<ProcessingJob> shrinkConvertEntries(const CountedRunFacts& estimating, const CountedRunFacts& sampling);
// "subtitle_sync", "Subtitle audio sync", while a sync pass runs: the item it
// checks, the items done of all, and when the pass began.
std::vector<ProcessingJob> subtitleSyncEntries(const CountedRunFacts& pass);
// "match_check", "Match check", while the match check runs: its detail line
// and the items done of all.
std::vector<ProcessingJob> matchCheckEntries(const CountedRunFacts& check);

}  // namespace vlx
