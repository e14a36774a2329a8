#pragma once

#include "app/core/net/http_client.h"

#include <QString>
#include <QUrl>

namespace vlx::updates {

// What downloads from the release hosts are checked against: the release
// key and how the hosts' certificates are judged, and the hosts themselves.
struct ReleaseTrust {
    QString publicKey;  // base64 Ed25519 SubjectPublicKeyInfo; empty: nothing is taken
    TlsTrust hostTrust;
    QUrl webHost;       // the appcast feeds
    QUrl downloadHost;  // the tools manifest and packages
};

// The build's release key and hosts. A build made without a key reads
// "release-trust.json" in the program's own folder instead (written by
// whoever installed the program, like the program itself): {"publicKey":
// base64 SPKI, "hostCertificateSha256": 64 hex digits, "downloadHost": an
// https address}. A build with a key of its own ignores that file.
ReleaseTrust loadReleaseTrust(const QString& programFolder);

}  // namespace vlx::updates
