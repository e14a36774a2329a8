#pragma once

#include "app/core/json.h"

#include <QString>

#include <optional>

#include "app/base/result.h"

namespace vlx {

// The kinds of remote place a backup destination can be. Stored by value name.
enum class CloudProviderType {
    s3Compatible,  // S3 REST interface, path-style addresses, Signature Version 4
    webDav,        // a WebDAV collection over HTTP with Basic authorisation
};

// "s3Compatible" or "webDav", as the stored list names the kind.
QString cloudProviderTypeName(CloudProviderType type);
// Any other name, and no name at all, is an S3-compatible store: the kind the
// list held before WebDAV existed.
CloudProviderType cloudProviderTypeFromName(const QString& name);
// "S3-Compatible" or "WebDAV", as the dialog and the list show the kind.
QString cloudProviderTypeLabel(CloudProviderType type);

// Every destination's credentials live in the secure store under this prefix
// followed by the destination's id, and nowhere else.
inline constexpr auto kCloudCredentialsKeyPrefix = "cloud_backup_cred_";
inline constexpr auto kDefaultRemotePrefix = "vlx-backups/";

// A registered remote place for backups. Only the address fields of its own
// kind are ever read; the others keep what the dialog held when it was added.
// A destination is never edited: it is added whole and removed whole.
struct CloudBackupDestination {
    QString id;  // creation time in milliseconds since the epoch, base 36
    QString label;
    CloudProviderType type = CloudProviderType::s3Compatible;
    std::optional<QString> s3Endpoint;
    std::optional<QString> s3Bucket;
    std::optional<QString> s3Region;
    std::optional<QString> webDavUrl;  // stored without user information; shown and sent without it anyway
    std::optional<QString> webDavUsername;
    QString credentialsKey;  // kCloudCredentialsKeyPrefix + id
    // Kept for uploads, which this version does not make.
    QString remotePrefix = QString::fromLatin1(kDefaultRemotePrefix);

    bool operator==(const CloudBackupDestination&) const = default;
};

QString cloudCredentialsKeyFor(const QString& destinationId);

// The stored form: the ten fields in order, absent ones as null.
Json cloudDestinationToJson(const CloudBackupDestination& destination);
// The error says which member made the object unreadable. A credentials key
// other than the one of the destination's own id is refused, so that a list
// brought in from elsewhere can never point a test or a removal at another
// secret of the store.
Result<CloudBackupDestination> cloudDestinationFromJson(const Json& object);

// An address split into the address without user information and the user
// name and password it carried before its host, percent-decoded.
struct AddressUserInfo {
    QString address;
    std::optional<QString> userName;
    std::optional<QString> password;
};
AddressUserInfo separateUserInfo(const QString& address);

// An address as the user may see it: without the user name and password an
// address can carry before its host ("https://ann:pw@host/dav" shows
// "https://host/dav"). Other text is given back unchanged.
QString addressWithoutUserInfo(const QString& address);

// The second line of a destination's row: the WebDAV address, or the S3
// endpoint, " / " and the bucket; never with credentials in it.
QString cloudDestinationAddressLine(const CloudBackupDestination& destination);

}  // namespace vlx
