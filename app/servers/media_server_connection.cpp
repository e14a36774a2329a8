/*
 * Holds what connections to all server types share: the last error behind a lock, the time limit
 * around a match change, and the verdict on a change that failed. fixMatch sets the limit and then
 * hands over to the subclass's writeMatch.
 */
#include "app/servers/media_server_connection.h"

#include "app/core/log.h"

#include <QDebug>

namespace vlx::servers {

std::optional<ServerRequestError> MediaServerConnection::lastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

void MediaServerConnection::setLastError(std::optional<ServerRequestError> error) {
    std::lock_guard lock(mutex_);
    lastError_ = std::move(error);
}

ServerMatchWrite MediaServerConnection::fixMatch(const QString& itemKey, const ServerMatchTarget& target,
                                                std::chrono::milliseconds limit) {
    // The limit becomes one end time that the whole change shares: after a look-up of 50 s, 70 s
    // of 120 remain. The scope has to stay a named local so that it lasts until writeMatch
    // returns.
    const ServerDeadlineScope bounded(std::chrono::steady_clock::now() + limit);
    return writeMatch(itemKey, target);
}

ServerMatchWrite failedMatchWrite(const ServerRequestError& error, bool changeSent) {
    if (!isServerTimeout(error)) return ServerMatchWrite::refused;
    // Both conditions are needed for doubt: a timeout in another phase, such as connecting, gives
    // noAnswer even when changeSent is true.
    return changeSent && error.http == HttpErrorKind::receiveTimeout ? ServerMatchWrite::unconfirmed
                                                                      : ServerMatchWrite::noAnswer;
}

void logServerFailure(const char* className, const char* operation, const QString& error) {
    qWarning().noquote() << (u'[' + QLatin1String(className) + u"] " + QLatin1String(operation) + u" failed: " +
                             log::redactSecrets(error));
}

}  // namespace vlx::servers
