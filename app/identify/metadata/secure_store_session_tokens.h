#pragma once

#include "app/identify/metadata/metadata_transport.h"

namespace vlx {

class VlxSecureStorage;

// The account session's bearer tokens as this build keeps them: the
// secure-store entry "vlx_auth_token_<audience>". No store, no entry or an
// entry that cannot be read means no token (the request then goes without
// one); a discarded token is deleted from the store. Token values are never
// logged.
class SecureStoreSessionTokens final : public BearerTokenSource {
public:
    explicit SecureStoreSessionTokens(VlxSecureStorage* storage);

    std::optional<QString> token(const QString& audience) override;
    void discardCachedToken(const QString& audience) override;

private:
    VlxSecureStorage* storage_;
};

}  // namespace vlx
