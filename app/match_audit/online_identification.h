#pragma once

#include "app/match_audit/server_audit_pass.h"

#include <optional>

namespace vlx {
class MovieTmdbIdCache;
class VlxProxy;
}  // namespace vlx

namespace vlx::match_audit {

// What the hosted metadata service says a server item's file is, from the
// show or film name parsed out of its file name. Blocking (network): call it
// on a worker, as the audit does.
class OnlineIdentifier {
public:
    OnlineIdentifier(VlxProxy& proxy, MovieTmdbIdCache& tmdbIds);

    // A show: the first series hit, named in the client's language, with its
    // TheTVDB id and every name of the record as aliases. A film: the first
    // film hit likewise; when it fits surely (score 90 or more) its TMDB id
    // too, from the remembered answers or else from the film's record (the
    // answer is then remembered). Nothing when the name is empty or nothing
    // is found; a failed search fails. A failed film record leaves the TMDB id
    // out.
    Result<std::optional<FileIdentification>> identify(const servers::ServerMediaItem& item) const;

    // As an `IdentificationLookup` for the audit.
    IdentificationLookup lookup() const;

private:
    VlxProxy& proxy_;
    MovieTmdbIdCache& tmdbIds_;
};

}  // namespace vlx::match_audit
