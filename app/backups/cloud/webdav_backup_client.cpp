#include "app/backups/cloud/webdav_backup_client.h"

#include "app/backups/cloud/cloud_probe_response.h"

#include <QDebug>

namespace vlx {
WebDavBackupClient::WebDavBackupClient(QString address, QString userName, QString password, CloudClientOptions options)
    : address_(std::move(address)), userName_(std::move(userName)), password_(std::move(password)), options_(options) {}

QByteArray WebDavBackupClient::authorizationValue() const {
    return QByteArrayLiteral("Basic ") + (userName_ + u':' + password_).toUtf8().toBase64();
}

std::optional<QString> WebDavBackupClient::probeConnection() const {
    HttpRequest request;
    request.method = QByteArrayLiteral("PROPFIND");
    // Credentials go in the header only, never in the address (where the
    // transfer library would send them on its own).
    request.url = QUrl(addressWithoutUserInfo(address_));
    request.headers = {{QByteArrayLiteral("Authorization"), authorizationValue()},
                       {QByteArrayLiteral("Depth"), QByteArrayLiteral("0")}};
    request.limits = options_.limits;
    request.maxResponseBytes = kMaxProbeAnswerBytes;
    const HttpResponse response = http_.send(request);

    if (!response.succeeded()) {
        qWarning().noquote() << QStringLiteral("WebDAV connection test failed: ") + response.errorText;
        return QStringLiteral("Connection failed: ") + response.errorText;
    }
    if (response.status >= 200 && response.status <= 299) return std::nullopt;
    return QStringLiteral("Server returned HTTP %1").arg(response.status) + unfollowedRedirectNote(response);
}

}  // namespace vlx
