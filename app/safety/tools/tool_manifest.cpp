/*
 * Turns the manifest's JSON into components and decides which folders and file names an install
 * may use. Parsing is strict about the document and lenient about its entries: a wrong schema or
 * version refuses everything, while a broken component or package only drops out. The naming
 * functions hold declared folders inside the program folder and members away from the program's
 * own files. They work on the text of names and paths, without looking at the disk.
 */
#include "app/safety/tools/tool_manifest.h"

#include "app/core/ascii_digits.h"
#include "app/core/json.h"
#include "app/core/untrusted_json.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace vlx::tools {

namespace {

const QSet<QString>& protectedFileNames() {
    // Entries must be in lower case, because isAllowedMemberName lowers the name before it looks
    // here; an entry with a capital letter would never match.
    static const QSet<QString> names{
        QStringLiteral("velmora.exe"),      QStringLiteral("vlx.exe"),          QStringLiteral("velmora"),
        QStringLiteral("quorbit"),          QStringLiteral("winsparkle.dll"),   QStringLiteral("msvcp140.dll"),
        QStringLiteral("vcruntime140.dll"), QStringLiteral("vcruntime140_1.dll"), QLatin1String(kInstalledRecordName),
        QStringLiteral("flutter_windows.dll"), QStringLiteral("libflutter_linux_gtk.so"), QStringLiteral("libapp.so"),
        QStringLiteral("kept.json"),
    };
    return names;
}

// The value must be a string. Each caller checks is_string first, since get does not convert other
// types.
QString text(const Json& value) { return QString::fromStdString(value.get<std::string>()); }

std::optional<BinaryAsset> parseAsset(const Json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_object()) return std::nullopt;
    const Json& package = *found;
    const auto url = package.find("url");
    const auto sha = package.find("sha256");
    const auto members = package.find("members");
    if (url == package.end() || !url->is_string() || sha == package.end() || !sha->is_string()) return std::nullopt;
    if (members == package.end() || !members->is_array()) return std::nullopt;
    BinaryAsset asset{text(*url), text(*sha), {}};
    // Only the length of the hash is checked. Sixty-four characters that are not hexadecimal pass
    // here, but no package can match them later, so such an entry never installs.
    if (!asset.url.startsWith(u"https://") || asset.sha256.size() != 64) return std::nullopt;
    for (const Json& member : *members) {
        if (member.is_string()) asset.members.append(text(member));
    }
    // Entries that are not strings were skipped above; a list with no names left would install
    // nothing, so the package counts as absent.
    if (asset.members.isEmpty()) return std::nullopt;
    return asset;
}

}  // namespace

const BundledBinary* BinariesManifest::find(const QString& key) const {
    for (const auto& [name, entry] : binaries) {
        if (name == key) return &entry;
    }
    return nullptr;
}

QString toolDisplayName(const QString& key) {
    if (key == QLatin1String(kFfmpegKey)) return QStringLiteral("FFmpeg");
    if (key == QLatin1String(kSpeechNativesKey)) return QStringLiteral("Lumaquill");
    return key;
}

std::optional<BinariesManifest> parseBinariesManifest(const QByteArray& json) {
    const Json root = parseUntrustedJson<Json>(json);
    if (!root.is_object()) return std::nullopt;
    const auto schema = root.find("schema");
    if (schema == root.end() || !schema->is_string() || schema->get<std::string>() != "vlx-binaries-manifest") {
        return std::nullopt;
    }
    const auto version = root.find("version");
    // A document of version 2 is refused as a whole, so a format that this parser must not read
    // has to carry a higher number.
    if (version == root.end() || !version->is_number_integer() || version->get<std::int64_t>() > 1) {
        return std::nullopt;
    }
    const auto binaries = root.find("binaries");
    if (binaries == root.end() || !binaries->is_object()) return std::nullopt;
    BinariesManifest manifest;
    for (const auto& [key, object] : binaries->items()) {
        if (!object.is_object()) continue;
        const auto componentVersion = object.find("version");
        if (componentVersion == object.end() || !componentVersion->is_string()) continue;
        BundledBinary entry;
        entry.version = text(*componentVersion);
        if (entry.version.isEmpty()) continue;
        // A missing `dir` stays none, which lets resolveInstallDir use the key's default folder.
        // An empty `dir` is different: it names the program folder itself.
        if (const auto dir = object.find("dir"); dir != object.end() && dir->is_string()) entry.dir = text(*dir);
        entry.linuxPackage = parseAsset(object, "linux");
        manifest.binaries.append({QString::fromStdString(key), entry});
    }
    return manifest;
}

std::optional<QString> normalizeToolDir(const QString& declared) {
    const QString text = declared.trimmed();
    // Empty and none mean different things to the caller: empty is the program folder, none is a
    // refusal.
    if (text.isEmpty()) return QString();
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // A single leading backslash passes this line, but the split below then gives an empty first
    // segment, which is refused.
    if (text.startsWith(u'/') || text.startsWith(u"\\\\") || drive.match(text).hasMatch()) return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList segments = text.split(separators);
    if (segments.size() > 3) return std::nullopt;
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    for (const QString& segment : segments) {
        // The pattern allows dots, so "." and ".." need their own test. "tools\ffmpeg" comes out
        // as "tools/ffmpeg", while "tools//ffmpeg" and "tools/" fail on an empty segment.
        if (segment.isEmpty() || segment == u"." || segment == u".." || !allowed.match(segment).hasMatch()) {
            return std::nullopt;
        }
    }
    return segments.join(u'/');
}

std::optional<QString> resolveInstallDir(const QString& programFolder, const QString& key,
                                         const std::optional<QString>& declared) {
    std::optional<QString> relative;
    if (!declared) {
        if (key == QLatin1String(kFfmpegKey)) relative = QStringLiteral("ffmpeg");
        if (key == QLatin1String(kSpeechNativesKey)) relative = QString();
    } else {
        relative = normalizeToolDir(*declared);
    }
    if (!relative || programFolder.isEmpty()) return std::nullopt;
    const QString base = QDir::cleanPath(QDir(programFolder).absolutePath());
    const QString candidate = QDir::cleanPath(relative->isEmpty() ? base : base + u'/' + *relative);
    // With "/opt/app" the prefix is "/opt/app/", so "/opt/app2" does not count as inside. A base
    // of "/" already ends in a slash, and a second one would match no candidate.
    const QString prefix = base.endsWith(u'/') ? base : base + u'/';
    if (candidate != base && !candidate.startsWith(prefix)) return std::nullopt;
    return candidate;
}

bool isAllowedMemberName(const QString& name) {
    return !name.isEmpty() && !protectedFileNames().contains(name.toLower());
}

// "7.1 (gpl)" becomes "7.1__gpl_". Different labels can share a token, as "7.1 a" and "7.1_a" do,
// so a token cannot be turned back into its label.
QString toolFolderToken(const QString& label) {
    QString token;
    for (const QChar c : label.trimmed()) {
        const bool keep = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || isAsciiDigit(c) || c == u'.' ||
                          c == u'_' || c == u'+' || c == u'-';
        token.append(keep ? c : u'_');
    }
    token.truncate(64);
    // A leading dot is refused because "." and ".." would name the folder itself or its parent
    // instead of a new one inside it.
    if (token.isEmpty() || token.startsWith(u'.')) return QStringLiteral("bundled");
    return token;
}

}  // namespace vlx::tools
