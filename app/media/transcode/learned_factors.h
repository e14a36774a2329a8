#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/transcode_queue_items.h"
#include "app/media/transcode/transcode_estimate.h"
#include "app/media/transcode/transcode_profile.h"

#include <QString>

#include <utility>
#include <vector>

namespace vlx {

class DbSession;

// Condenses observed ratios per key: values outside 0.2..5.0 are dropped, the
// median and the quartiles (±20 % of the median under three values) kept.
LearnedFactors summarizeLearnedValues(const std::vector<std::pair<QString, double>>& values);

// Finished transcodes' whole output bitrate over the source's, per profile and
// tier and per profile alone; one ratio per file, the last job met.
LearnedFactors ratioFactorsFromJobs(const std::vector<TranscodeQueueItem>& jobs,
                                    const std::vector<TranscodeProfile>& profiles);
// Finished transcodes' measured video rate over the typical rate the model
// predicts, per codec, quality bucket and tier; every job counts.
LearnedFactors calibrationFactorsFromJobs(const std::vector<TranscodeQueueItem>& jobs,
                                          const std::vector<TranscodeProfile>& profiles);
// Test encodes over the built-in curves, per profile and encoder place.
LearnedFactors curveFactorsFromSamples(const TranscodeSamples& samples);

// All three, for one walk: the finished jobs and custom profiles are read from
// the database; a failure to read them leaves those factors out.
LearnedFactors loadLearnedFactors(DbSession& session, const TranscodeSamples& samples);

}  // namespace vlx
