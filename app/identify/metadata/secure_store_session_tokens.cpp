/*
 * Maps an audience to its entry in the secure store and turns each failure into a logged warning,
 * so callers see only a token or none. Nothing is held in memory: each call goes to the store.
 */
#include "app/identify/metadata/secure_store_session_tokens.h"

#include "app/core/secure_storage.h"

#include <QDebug>

namespace vlx {
namespace {

QString entryOf(const QString& audience) {
    return QStringLiteral("vlx_auth_token_") + audience;
}

}  // namespace

SecureStoreSessionTokens::SecureStoreSessionTokens(VlxSecureStorage* storage) : storage_(storage) {}

std::optional<QString> SecureStoreSessionTokens::token(const QString& audience) {
    if (!storage_) return std::nullopt;
    // Two layers: the outer result tells whether the read worked, the inner optional whether the
    // entry exists.
    const auto stored = storage_->readSecret(entryOf(audience));
    if (!stored) {
        qWarning().noquote() << QStringLiteral("[VlxProxy] the session token could not be read: ") +
                                    stored.error().message;
        return std::nullopt;
    }
    if (!*stored || (*stored)->isEmpty()) return std::nullopt;
    return *stored;
}

void SecureStoreSessionTokens::discardCachedToken(const QString& audience) {
    if (!storage_) return;
    // A failed delete is only logged, so a later read may return the same token.
    if (const auto deleted = storage_->deleteSecret(entryOf(audience)); !deleted)
        qWarning().noquote() << QStringLiteral("[VlxProxy] the refused session token could not be deleted: ") +
                                    deleted.error().message;
}

}  // namespace vlx
