#pragma once

#include "app/base/result.h"
#include "app/safety/tools/tool_archive.h"
#include "app/safety/tools/tool_manifest.h"

#include <QList>
#include <QString>

#include <utility>

namespace vlx::tools {

// The installed-versions record "vlx-binaries-installed.json" in the FFmpeg
// install folder: component key to the version the program installed. A
// missing or broken record reads as empty (every component runs the version
// that came with the build).
using InstalledVersions = QList<std::pair<QString, QString>>;
InstalledVersions readInstalledToolVersions(const QString& recordFolder);
// The same, but a record that is there and cannot be read is an error rather
// than empty: a screen must not offer a switch over versions it could not read.
Result<InstalledVersions> loadInstalledToolVersions(const QString& recordFolder);
Result<void> writeInstalledToolVersions(const QString& recordFolder, const InstalledVersions& versions);
std::optional<QString> installedVersionOf(const InstalledVersions& versions, const QString& key);
void setInstalledVersion(InstalledVersions& versions, const QString& key, const QString& version);

// Puts the package's listed members into `installFolder`, each written whole
// beside its target with its final mode and renamed over it, so a program is
// never missing or half-written. With `keepLabel`, every file replaced is
// first linked into ".previous/<token>" and recorded with its hash, so the
// user can go back; a kept copy is all or nothing. The package must already
// be verified against its SHA-256. True when at least one member landed.
Result<bool> installPackage(const QString& key, const BinaryAsset& asset, const QByteArray& package,
                            const QString& installFolder, const std::optional<QString>& keepLabel,
                            const ExtractionLimits& limits = {});

// The SHA-256 check of a downloaded package (lower-case hexadecimal,
// compared without regard to case).
bool packageMatchesHash(const QByteArray& package, const QString& expected);

}  // namespace vlx::tools
