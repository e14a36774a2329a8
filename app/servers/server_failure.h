#pragma once

#include "app/servers/server_request.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace vlx::servers {

enum class ServerFailureKind { unknown, authRejected, tlsFailed, hostNotResponding, portRefused, slowResponse };

// Why a server could not be reached, with the sentence the user reads.
struct ServerFailure {
    ServerFailureKind kind = ServerFailureKind::unknown;
    QString message;
};

// The failure of a connection test from the error it kept (or none) and
// the saved address, named by its host or port.
ServerFailure classifyServerFailure(const std::optional<ServerRequestError>& error, const QUrl& address);

// The first line of an error text, trimmed, cut to 157 characters and "…"
// when it is longer than 160.
QString shortErrorLine(const QString& text);

}  // namespace vlx::servers
