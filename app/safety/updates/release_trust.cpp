/*
 * Builds the set of values release downloads are checked against: a public key, the certificate
 * rule for the hosts, and the two host addresses. The compiled-in values go in first, and the JSON
 * file in the program folder is looked at only when the build holds no key. An early return hands
 * back what is set so far, so a missing or malformed file leaves the key empty and the compiled-in
 * hosts in place.
 */
#include "app/safety/updates/release_trust.h"

#include "app/core/file_io.h"
#include "app/core/json.h"
#include "app/core/untrusted_json.h"
#include "app/safety/updates/release_signature.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>

#ifndef VLX_RELEASE_WEB_HOST
#define VLX_RELEASE_WEB_HOST "https://www.velmora.app"
#endif
#ifndef VLX_RELEASE_DOWNLOAD_HOST
#define VLX_RELEASE_DOWNLOAD_HOST "https://downloads.velmora.app"
#endif

namespace vlx::updates {

namespace {

// A missing name and a value that is not a string both give an empty text, so callers test for one
// case only.
QString textOf(const Json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

}  // namespace

ReleaseTrust loadReleaseTrust(const QString& programFolder) {
    ReleaseTrust trust;
    trust.publicKey = embeddedUpdateKeyText();
    trust.webHost = QUrl(QStringLiteral(VLX_RELEASE_WEB_HOST));
    trust.downloadHost = QUrl(QStringLiteral(VLX_RELEASE_DOWNLOAD_HOST));
    if (!trust.publicKey.isEmpty() || programFolder.isEmpty()) return trust;
    const auto bytes = readFileIfPresent(QDir(programFolder).filePath(QStringLiteral("release-trust.json")));
    if (!bytes || !*bytes) return trust;
    const Json root = parseUntrustedJson<Json>(**bytes);
    if (!root.is_object()) {
        qWarning().noquote() << "UpdateService: release-trust.json is not a JSON object — ignored";
        return trust;
    }
    trust.publicKey = textOf(root, "publicKey");
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    // Lower-casing comes first because the pattern takes only a-f. A pin that does not match, such
    // as one of 63 digits, leaves hostTrust at its defaults.
    if (const QString pin = textOf(root, "hostCertificateSha256").toLower(); hex.match(pin).hasMatch()) {
        trust.hostTrust.allowSelfSigned = true;
        trust.hostTrust.pinnedSha256 = pin.toLatin1();
    }
    // An absent, empty or http address fails the scheme test and keeps the compiled-in host.
    if (const QUrl host(textOf(root, "downloadHost")); host.scheme() == u"https") trust.downloadHost = host;
    qInfo().noquote() << "UpdateService: release key read from release-trust.json in the program folder";
    return trust;
}

}  // namespace vlx::updates
