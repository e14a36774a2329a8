#include "app/backups/cloud/s3_backup_client.h"

#include "app/backups/cloud/cloud_probe_response.h"
#include "app/backups/cloud/s3_request_signer.h"
#include "app/core/clock.h"

#include <QDebug>
#include <QRegularExpression>

namespace vlx {
namespace {

// The name a signed request must carry in its Host header: the host alone,
// without the port. The header is sent as signed, so the server checks the
// same text whatever port it listens on.
QString signedHostOf(const QUrl& url) {
    const QString host = url.host(QUrl::FullyEncoded);
    return host.contains(u':') ? u'[' + host + u']' : host;
}

// The error code of an S3 error document (" (SignatureDoesNotMatch)"), which
// tells a wrong key from a wrong bucket; only a plain word is taken from it.
QString s3ErrorCodeNote(const QByteArray& body) {
    static const QRegularExpression code(QStringLiteral("<Code>([A-Za-z0-9.]{1,64})</Code>"));
    const QRegularExpressionMatch match = code.match(QString::fromUtf8(body.left(16 * 1024)));
    return match.hasMatch() ? QStringLiteral(" (%1)").arg(match.captured(1)) : QString();
}

}  // namespace

S3CompatibleBackupClient::S3CompatibleBackupClient(S3Location location, S3Credentials credentials,
                                                   CloudClientOptions options)
    : location_(std::move(location)), credentials_(std::move(credentials)), options_(options) {}

std::optional<QString> S3CompatibleBackupClient::probeConnection() const {
    QUrl url(addressWithoutUserInfo(location_.endpoint.trimmed()));
    // An endpoint with a path of its own keeps it before the bucket; the path
    // signed is the path sent.
    QByteArray path = sigV4Encode(url.path(QUrl::FullyDecoded), true);
    if (path.endsWith('/')) path.chop(1);
    path += '/' + sigV4Encode(location_.bucket, false) + '/';
    url.setPath(QString::fromLatin1(path), QUrl::TolerantMode);
    url.setQuery(QString::fromLatin1(kS3ListQuery));

    const QDateTime now = options_.clock ? options_.clock->nowUtc() : QDateTime::currentDateTimeUtc();
    HttpRequest request;
    request.url = url;
    request.limits = options_.limits;
    request.maxResponseBytes = kMaxProbeAnswerBytes;
    request.headers = signS3ListRequest(signedHostOf(url), path, credentials_, location_.region, now);
    const HttpResponse response = http_.send(request);

    QString problem;
    if (!response.succeeded()) {
        problem = response.errorText;
    } else if (response.status < 200 || response.status > 299) {
        problem = QStringLiteral("HTTP %1").arg(response.status) + s3ErrorCodeNote(response.body) +
                  unfollowedRedirectNote(response);
    } else {
        return std::nullopt;
    }
    qWarning().noquote() << QStringLiteral("S3 connection test failed: ") + problem;
    return QStringLiteral("Connection failed: ") + problem;
}

}  // namespace vlx
