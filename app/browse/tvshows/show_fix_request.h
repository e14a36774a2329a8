#pragma once

#include "app/browse/fix_match/fix_match_types.h"

#include <QString>

#include <vector>

namespace vlx {

// The Fix match request for a whole show: its episode rows under the name it
// is shown as, opened on the "Not a show" answers when its status says so.
FixMatchRequest showFixMatchRequest(const QString& showName, const std::vector<const LibraryEpisode*>& episodes);

}  // namespace vlx
