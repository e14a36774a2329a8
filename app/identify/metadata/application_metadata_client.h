#pragma once

#include "app/core/net/http_client.h"
#include "app/identify/metadata/database_season_cache_store.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/identify/metadata/request_pacer.h"
#include "app/identify/metadata/secure_store_session_tokens.h"
#include "app/identify/metadata/vlx_proxy.h"

#include <functional>
#include <memory>

namespace vlx {

class Clock;
class LibraryDatabase;
class SettingsStore;
class VlxSecureStorage;

// The application's one client of the hosted metadata service with the parts
// it owns: the HTTP client, the session token from the secure store, the
// season cache in the library database, and the transport with its pacing
// and circuit breaker, which read the online-mode switch and the service's
// address from the settings. Every hosted look-up of the program goes
// through its proxy, so the pacing and the breaker see them all. Its
// failures go to the error journal, and each network failure calls
// `refreshServiceStatus` (from the thread of the request), since the
// vendor's service status may say why.
class ApplicationMetadataClient {
public:
    ApplicationMetadataClient(std::shared_ptr<LibraryDatabase> database, SettingsStore& settings,
                              VlxSecureStorage* secrets, const Clock& clock,
                              std::function<void()> refreshServiceStatus = {});
    ApplicationMetadataClient(const ApplicationMetadataClient&) = delete;
    ApplicationMetadataClient& operator=(const ApplicationMetadataClient&) = delete;

    VlxProxy& proxy() { return proxy_; }
    MetadataTransport& transport() { return transport_; }

private:
    const HttpClient http_;
    SystemSleeper sleeper_;
    SecureStoreSessionTokens tokens_;
    DatabaseSeasonCacheStore seasons_;
    MetadataTransport transport_;
    VlxProxy proxy_;
};

}  // namespace vlx
