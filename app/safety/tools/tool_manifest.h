#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace vlx::tools {

// One downloadable package of a component: an https address, the expected
// SHA-256 (64 characters, compared without regard to case) and the file
// names inside the zip that may be installed.
struct BinaryAsset {
    QString url;
    QString sha256;
    QStringList members;
};

// One component of the tools manifest. This build installs the "linux"
// package; a component without one is never installed here.
struct BundledBinary {
    QString version;
    std::optional<QString> dir;
    std::optional<BinaryAsset> linuxPackage;
};

// The parsed manifest: component key to entry, in document order.
struct BinariesManifest {
    QList<std::pair<QString, BundledBinary>> binaries;

    const BundledBinary* find(const QString& key) const;
};

inline constexpr auto kFfmpegKey = "ffmpeg";
inline constexpr auto kSpeechNativesKey = "lumaquill-natives";
inline constexpr auto kInstalledRecordName = "vlx-binaries-installed.json";

// "FFmpeg", "Lumaquill", or the key itself for any other component.
QString toolDisplayName(const QString& key);

// The manifest document ("schema" "vlx-binaries-manifest", integer
// "version" at most 1, "binaries" an object), or none. Broken components
// are dropped on their own; a broken package counts as absent.
std::optional<BinariesManifest> parseBinariesManifest(const QByteArray& json);

// A declared install folder in normal form ("tools/ffmpeg"; empty for the
// program's folder), or none: absolute paths, drive letters, more than three
// segments, empty, "." or ".." segments and anything outside
// [A-Za-z0-9._-]{1,64} are refused.
std::optional<QString> normalizeToolDir(const QString& declared);

// The absolute folder a component installs into, inside `programFolder`
// (the folder of the running executable): the declared folder, else the
// key's default ("ffmpeg" for FFmpeg, the program folder for the speech
// engine); none for an unknown key without a declared folder, or a folder
// that would leave `programFolder`.
std::optional<QString> resolveInstallDir(const QString& programFolder, const QString& key,
                                         const std::optional<QString>& declared);

// False for the empty name and for the program's own files (its executable,
// libraries and the installed-versions record), compared in lower case.
bool isAllowedMemberName(const QString& name);

// A version label as a folder name: characters outside [A-Za-z0-9._+-]
// become "_", at most 64 of them; "bundled" when empty or starting with ".".
QString toolFolderToken(const QString& label);

}  // namespace vlx::tools
