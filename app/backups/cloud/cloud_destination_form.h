#pragma once

#include "app/backups/cloud/cloud_destination.h"
#include "app/core/secure_storage.h"

#include <QSet>
#include <QString>

#include "app/base/result.h"

namespace vlx {

class Clock;

// What the add dialog holds. Every box keeps its text across a change of kind,
// and all of them go into the record whatever the kind.
struct CloudDestinationForm {
    QString label;
    CloudProviderType type = CloudProviderType::s3Compatible;
    QString s3Endpoint;
    QString s3Bucket;
    QString s3Region = QStringLiteral("us-east-1");
    QString accessKeyId;
    QString secretAccessKey;
    QString webDavUrl;
    QString webDavUsername;
    QString webDavPassword;
    QString remotePrefix = QString::fromLatin1(kDefaultRemotePrefix);
};

// A label, and the address of the chosen kind (an S3 endpoint and bucket, or a
// WebDAV address), each not blank. No other check is made: two destinations
// may share a label.
bool isCloudDestinationFormComplete(const CloudDestinationForm& form);

// Makes the destination of a complete form and stores its credentials first:
// S3 keys trimmed, the WebDAV password as typed. A user name and password
// written into the WebDAV address take the place of empty boxes and leave the
// address, so that no secret reaches the settings. The id is the current time
// in milliseconds in base 36, moved on by a millisecond while `takenIds` holds
// it. The caller appends the record to the list.
[[nodiscard]] Result<CloudBackupDestination> createCloudDestination(const CloudDestinationForm& form,
                                                                                   VlxSecureStorage& secrets,
                                                                                   const Clock& clock,
                                                                                   const QSet<QString>& takenIds = {});

}  // namespace vlx
