#pragma once

#include "app/core/net/http_client.h"
#include "app/base/result.h"

#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>

namespace vlx::updates {

// A GET over https of at most `limit` bytes; only a 200 counts. A failure
// comes back in the words the user's reasons know (friendlyErrorText); its
// full text goes to the log under `logPrefix`.
Result<QByteArray> fetchReleaseBytes(const HttpClient& client, const QUrl& url, const TlsTrust& trust, qint64 limit,
                                     std::chrono::milliseconds receive, const std::atomic_bool* cancel,
                                     const QString& logPrefix);

// The private folder that downloads land in: made 0700, refused when it is a
// link or another user's, and closed to others when it was open. Gives its
// path.
Result<QString> privateDownloadFolder(const QString& cacheFolder);

// One signed package to fetch into the private folder.
struct ReleasePackage {
    QUrl url;
    QString version;
    QString edSignature;
    qint64 length = -1;  // -1: the feed names none
};

// Where packages come from and what they must be signed with.
struct ReleaseSource {
    TlsTrust trust;
    QString publicKey;
    QString cacheFolder;
    qint64 maxBytes = 512LL * 1024 * 1024;
    QString logPrefix;
};

// Why a package did not land.
enum class ReleaseDownloadFailure : quint8 { notFetched, wrongLength, empty, notSaved, badSignature };

struct ReleaseDownloadError {
    ReleaseDownloadFailure kind;
    QString sentence;  // for the user; a fetch failure carries its reason
};

// Downloads the package as a new file of the private folder (never through a
// link or over a file already there), checks its length, and verifies its
// Ed25519 signature over the bytes read back from that file. Gives the file's
// path; a failure leaves no file behind.
Result<QString, ReleaseDownloadError> downloadVerifiedPackage(const HttpClient& client, const ReleaseSource& source,
                                                              const ReleasePackage& package,
                                                              const std::atomic_bool* cancel);

}  // namespace vlx::updates
