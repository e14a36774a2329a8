#pragma once

#include "app/db/db_error.h"
#include "app/media/transcode/surgery/tracks_tab_model.h"

#include <vector>

namespace vlx {

class DbSession;

// Every episode, then every film, whose row has a stored track inventory with
// at least one track; rows whose inventory cannot be read are left out.
// Sorted by the lower-case path. No plans are made.
DbResult<std::vector<TrackSurgeryCandidate>> loadTrackSurgeryCandidates(DbSession& session);

}  // namespace vlx
