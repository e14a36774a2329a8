#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// Whether a model download from the address must be refused: anything but
// http(s), no host, the local machine, private networks and the cloud
// instance-metadata hosts (judged on the host text; the connection itself
// is checked address by address by the downloader).
bool isBlockedDownloadUrl(const std::optional<QString>& address);

// "lumaquill:" + name + "|sha256=" + the digest of the text.
QString generationFingerprint(const QString& name, const QString& text);
// The lines of the text, trimmed, without the empty ones.
QStringList nonEmptyLines(const QString& text);

}  // namespace vlx
