#include "app/servers/server_failure.h"

namespace vlx::servers {

ServerFailure classifyServerFailure(const std::optional<ServerRequestError>& error, const QUrl& address) {
    const QString unknownText = QStringLiteral("Couldn't connect to the server — check the URL and token.");
    if (!error) return {ServerFailureKind::unknown, unknownText};
    const QString host = address.host();
    const int port = address.port(address.scheme().toLower() == u"https" ? 443 : 80);
    const bool refusedToken = error->kind == ServerRequestErrorKind::authRejected ||
                              (error->kind == ServerRequestErrorKind::status && (error->status == 401 || error->status == 403));
    if (refusedToken)
        return {ServerFailureKind::authRejected,
                QStringLiteral("The server rejected the saved token / API key. Update it below.")};
    if (error->kind != ServerRequestErrorKind::transport) return {ServerFailureKind::unknown, unknownText};
    switch (error->http) {
        case HttpErrorKind::tls:
            return {ServerFailureKind::tlsFailed,
                    QStringLiteral("The secure connection to %1 was refused: its certificate is not trusted.").arg(host)};
        case HttpErrorKind::connectTimeout:
            return {ServerFailureKind::hostNotResponding,
                    QStringLiteral("%1 is not responding — check that the server is on and the address is right.")
                        .arg(host)};
        case HttpErrorKind::sendTimeout:
        case HttpErrorKind::receiveTimeout:
            return {ServerFailureKind::slowResponse,
                    QStringLiteral("%1 answered the connection but took too long to reply.").arg(host)};
        case HttpErrorKind::connection:
            switch (error->connection) {
                case HttpConnectionFailure::refused:
                    return {ServerFailureKind::portRefused,
                            QStringLiteral("Nothing is listening on port %1 of %2 — check the port.").arg(port).arg(host)};
                case HttpConnectionFailure::nameNotResolved:
                    return {ServerFailureKind::hostNotResponding,
                            QStringLiteral("%1 could not be found — check the address.").arg(host)};
                case HttpConnectionFailure::unspecified:
                    return {ServerFailureKind::hostNotResponding,
                            QStringLiteral("%1 is not responding — check that the server is on and the address is right.")
                                .arg(host)};
            }
            break;
        default:
            break;
    }
    return {ServerFailureKind::unknown, unknownText};
}

}  // namespace vlx::servers
