#pragma once

#include "app/catalog/names/home_video_routing.h"
#include "app/core/net/http_client.h"
#include "app/identify/library_identify.h"
#include "app/identify/server_identify.h"

#include <memory>

namespace vlx {

class CoreProvider;
class DbProvider;
class LibraryProvider;
class ViewsProvider;

// The library identification run of the application with the phases it
// runs: the media servers' identities first, then the film and show look-ups
// (their misses routed to Home media), the confidence backfill, and once per
// installation the routing of earlier misses. Made on the shell provider's
// thread; stops and waits for a run when it goes.
class ApplicationIdentification {
public:
    ApplicationIdentification(CoreProvider& core, DbProvider& db, LibraryProvider& library, ViewsProvider& views);

    LibraryIdentify& run() { return *run_; }

private:
    LibraryIdentifyPhases phases();

    CoreProvider& core_;
    DbProvider& db_;
    LibraryProvider& library_;
    HttpClient http_;
    ServerIdentify servers_;
    HomeVideoRouting routing_;
    // Last, so that a run still going ends before the phases' parts go.
    std::unique_ptr<LibraryIdentify> run_;
};

}  // namespace vlx
