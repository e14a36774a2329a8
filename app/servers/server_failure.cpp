#include "app/servers/server_failure.h"

namespace vlx::servers {

namespace {

struct NamedAddress {
    QString host;  // "that address" when the address names none
    QString port;  // "port <n>", or "that port" when the address gives none
};

// A port is implied by a scheme (443 for https, else 80); an address
// without a scheme names one only when it is written out.
NamedAddress namedAddress(const QUrl& address) {
    NamedAddress named;
    named.host = address.host().isEmpty() ? QStringLiteral("that address") : address.host();
    int port = address.port();
    if (port < 0 && !address.scheme().isEmpty()) port = address.scheme().toLower() == u"https" ? 443 : 80;
    named.port = port < 0 ? QStringLiteral("that port") : QStringLiteral("port %1").arg(port);
    return named;
}

QString notRespondingText(const NamedAddress& named) {
    return QStringLiteral("Server isn't responding at %1 — the address may be wrong or the machine may be off.")
        .arg(named.host);
}

}  // namespace

QString shortErrorLine(const QString& text) {
    const QString line = text.section(u'\n', 0, 0).trimmed();
    return line.size() > 160 ? line.left(157) + QStringLiteral("…") : line;
}

ServerFailure classifyServerFailure(const std::optional<ServerRequestError>& error, const QUrl& address) {
    const QString unknownText = QStringLiteral("Couldn't connect to the server — check the URL and token.");
    if (!error) return {ServerFailureKind::unknown, unknownText};
    const NamedAddress named = namedAddress(address);
    const auto otherwise = [&] {
        const QString line = shortErrorLine(error->detail);
        return ServerFailure{ServerFailureKind::unknown, line.isEmpty() ? unknownText : line};
    };
    switch (error->kind) {
        case ServerRequestErrorKind::authRejected:
            return {ServerFailureKind::authRejected,
                    QStringLiteral("The server rejected the saved token / API key. Update it below.")};
        case ServerRequestErrorKind::status:
            if (error->status == 401 || error->status == 403) {
                return {ServerFailureKind::authRejected,
                        QStringLiteral("The saved auth token was rejected (HTTP %1). Update the token / API key below.")
                            .arg(error->status)};
            }
            return {ServerFailureKind::unknown,
                    QStringLiteral("The server replied with HTTP %1 — it is reachable but didn't accept the request.")
                        .arg(error->status > 0 ? QString::number(error->status) : QStringLiteral("?"))};
        case ServerRequestErrorKind::format:
            return otherwise();
        case ServerRequestErrorKind::transport:
            break;
    }
    switch (error->http) {
        case HttpErrorKind::tls:
            return {ServerFailureKind::tlsFailed,
                    QStringLiteral("Secure connection failed — the server's certificate was rejected. If it uses a "
                                   "self-signed certificate, enable \"Allow self-signed\" in the server's settings.")};
        case HttpErrorKind::connectTimeout:
            return {ServerFailureKind::hostNotResponding, notRespondingText(named)};
        case HttpErrorKind::sendTimeout:
        case HttpErrorKind::receiveTimeout:
            return {ServerFailureKind::slowResponse,
                    QStringLiteral("The server accepted the connection but took too long to respond. It may be busy — "
                                   "try again in a moment.")};
        case HttpErrorKind::connection:
            switch (error->connection) {
                case HttpConnectionFailure::refused:
                    return {ServerFailureKind::portRefused,
                            QStringLiteral("Couldn't connect on %1 — the machine answered, but nothing is listening "
                                           "there. Check the port number and that the server app is running.")
                                .arg(named.port)};
                case HttpConnectionFailure::nameNotResolved:
                    return {ServerFailureKind::hostNotResponding,
                            QStringLiteral("Can't find %1 — the name doesn't resolve. Check the URL.").arg(named.host)};
                case HttpConnectionFailure::unreachable:
                    return {ServerFailureKind::hostNotResponding, notRespondingText(named)};
                case HttpConnectionFailure::unspecified:
                    // A host that answered and then dropped the connection is
                    // reachable: its own words say more than a guess.
                    break;
            }
            break;
        default:
            break;
    }
    return otherwise();
}

}  // namespace vlx::servers
