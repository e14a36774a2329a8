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

void logServerFailure(const char* className, const char* operation, const QString& error) {
    qWarning().noquote() << (u'[' + QLatin1String(className) + u"] " + QLatin1String(operation) + u" failed: " +
                             log::redactSecrets(error));
}

}  // namespace vlx::servers
