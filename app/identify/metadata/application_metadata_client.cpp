/*
 * Wires the hosted metadata client's owned parts into a transport and puts the proxy on top.
 */
#include "app/identify/metadata/application_metadata_client.h"

#include "app/catalog/records/one_shot_timer.h"

namespace vlx {

// Members are initialised in the header's declaration order, not this list's, so `http_`,
// `sleeper_`, `tokens_` and `seasons_` must stay declared above `transport_` and `proxy_`.
ApplicationMetadataClient::ApplicationMetadataClient(std::shared_ptr<LibraryDatabase> database, SettingsStore& settings,
                                                     VlxSecureStorage* secrets, const Clock& clock,
                                                     std::function<void()> refreshServiceStatus)
    : tokens_(secrets),
      seasons_(std::move(database)),
      transport_(MetadataTransport::Collaborators{settings, http_, clock, tokens_, sleeper_, systemUnitRandom(),
                                                  errorJournalReporter(), std::make_unique<ThreadOneShotTimer>(),
                                                  std::move(refreshServiceStatus)}),
      proxy_(transport_, seasons_, clock) {}

}  // namespace vlx
