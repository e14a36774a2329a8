#include "app/library/scan/file_kinds.h"

#include "app/core/storage_problem.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace vlx {
namespace {

QSet<QString> setOf(std::initializer_list<const char*> items) {
    QSet<QString> set;
    for (const char* item : items) set.insert(QString::fromLatin1(item));
    return set;
}

struct KindRow {
    const char* kind;
    QSet<QString> extensions;
};

const std::vector<KindRow>& kindRows() {
    static const std::vector<KindRow> rows{
        {"video", setOf({".mp4", ".mkv",  ".avi", ".mov", ".wmv", ".flv", ".webm", ".m4v",  ".ts",  ".m2ts",
                         ".vob", ".divx", ".ogv", ".3gp", ".3g2", ".asf", ".rm",   ".rmvb", ".mpg", ".mpeg"})},
        {"audio",
         setOf({".mp3", ".flac", ".wav", ".aac", ".ogg", ".wma", ".m4a", ".opus", ".alac", ".aiff", ".ape", ".mka"})},
        {"image", setOf({".jpg", ".jpeg", ".png", ".gif", ".bmp", ".tiff", ".tif", ".webp", ".svg", ".ico", ".raw",
                         ".cr2", ".nef", ".heic", ".heif", ".avif"})},
        {"document",
         setOf({".pdf",  ".doc", ".docx", ".txt",  ".rtf", ".odt", ".xls", ".xlsx", ".ppt",  ".pptx", ".csv", ".md",
                ".html", ".htm", ".epub", ".mobi", ".tex", ".log", ".xml", ".json", ".yaml", ".yml",  ".ini", ".cfg"})},
        {"archive", setOf({".zip", ".7z", ".rar", ".tar", ".gz", ".bz2", ".xz", ".iso", ".dmg", ".cab"})},
        {"executable", setOf({".exe", ".bat", ".cmd", ".com", ".msi", ".ps1", ".dll", ".scr", ".lnk", ".pif", ".vbs",
                              ".wsf", ".jar", ".apk", ".ipa", ".sh", ".py", ".rb", ".pl"})},
    };
    return rows;
}

const QSet<QString>& blockedExtensions() {
    static const QSet<QString> blocked = setOf(
        {".exe",   ".bat", ".cmd",   ".com",      ".msi",     ".msp",   ".mst", ".scr", ".pif",  ".lnk",  ".cpl",
         ".hta",   ".inf", ".reg",   ".ps1",      ".psm1",    ".psd1",  ".ps2", ".sh",  ".bash", ".zsh",  ".fish",
         ".csh",   ".ksh", ".js",    ".mjs",      ".cjs",     ".ts",    ".py",  ".pyc", ".pyo",  ".pyw",  ".rb",
         ".pl",    ".pm",  ".php",   ".lua",      ".tcl",     ".vbs",   ".vbe", ".wsf", ".wsh",  ".ws",   ".jar",
         ".class", ".war", ".ear",   ".dll",      ".so",      ".dylib", ".sys", ".drv", ".ocx",  ".ax",   ".bin",
         ".elf",   ".out", ".run",   ".appimage", ".apk",     ".aab",   ".ipa", ".xap", ".zip",  ".7z",   ".rar",
         ".tar",   ".gz",  ".bz2",   ".xz",       ".cab",     ".iso",   ".dmg", ".img", ".vhd",  ".vhdx", ".sqlite",
         ".db",    ".mdb", ".accdb", ".url",      ".desktop", ".webloc"});
    return blocked;
}

const QRegularExpression& skippedFolderPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("[\\\\/](\\.git|\\.svn|\\.hg|\\.DS_Store|__MACOSX|\\.Trash|\\.Trashes|\\.vlx-trash|\\.vlx_trash|"
                       "_originals|@eaDir|\\$RECYCLE\\.BIN|\\$Recycle\\.Bin|System Volume Information|Windows|"
                       "Program Files|Program Files \\(x86\\)|ProgramData|AppData|node_modules|\\.cache|\\.tmp|\\.temp|"
                       "Recovery|Boot|EFI|PerfLogs)[\\\\/]"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& junkFilePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("[\\\\/](\\._[^\\\\/]*|Thumbs\\.db|desktop\\.ini|\\.DS_Store)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& transcodeTemporaryPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("[\\\\/][^\\\\/]*_transcoding( \\(\\d+\\))?\\.[A-Za-z0-9]+$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

}  // namespace

QString libraryFileKindText(LibraryFileKind kind) {
    switch (kind) {
        case LibraryFileKind::photo:
            return QStringLiteral("LibraryFileKind.photo");
        case LibraryFileKind::audio:
            return QStringLiteral("LibraryFileKind.audio");
        case LibraryFileKind::other:
            break;
    }
    return QStringLiteral("LibraryFileKind.other");
}

QString fileExtension(const QString& path) {
    const QString name = lastSegmentOfPath(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return {};
    return name.mid(dot);
}

QString classifyFileByExtension(const QString& extension) {
    const QString lower = extension.toLower();
    for (const KindRow& row : kindRows()) {
        if (row.extensions.contains(lower)) return QString::fromLatin1(row.kind);
    }
    return QStringLiteral("other");
}

bool isBlockedExtension(const QString& extension) {
    return blockedExtensions().contains(extension.toLower());
}

bool isLibraryVideoFile(const QString& path) {
    if (path.isEmpty()) return false;
    const QString extension = fileExtension(path);
    return !isBlockedExtension(extension) && classifyFileByExtension(extension) == QLatin1String("video");
}

std::optional<LibraryFileKind> nonVideoMediaKind(const QString& path) {
    if (isLibraryVideoFile(path)) return std::nullopt;
    const QString extension = fileExtension(path);
    if (isBlockedExtension(extension)) return LibraryFileKind::other;
    const QString kind = classifyFileByExtension(extension);
    if (kind == QLatin1String("image")) return LibraryFileKind::photo;
    if (kind == QLatin1String("audio")) return LibraryFileKind::audio;
    return LibraryFileKind::other;
}

bool isScannerSkippedPath(const QString& path) {
    return skippedFolderPattern().match(path).hasMatch() || junkFilePattern().match(path).hasMatch() ||
           transcodeTemporaryPattern().match(path).hasMatch();
}

bool isJunkEntryName(const QString& name) {
    const QString lower = name.toLower();
    return lower.startsWith(QLatin1Char('.')) || lower == QLatin1String("$recycle.bin") ||
           lower == QLatin1String("system volume information") || lower == QLatin1String("__macosx") ||
           lower == QLatin1String("@eadir") || lower == QLatin1String("_originals");
}

QString trimLower(const QString& text) {
    return text.trimmed().toLower();
}

QString lastSegmentOfPath(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

QString canonicalLibraryPath(const QString& path) {
    return canonicalizeInStyle(path, PathStyle::Posix);
}

QString ensureTrailingSeparator(const QString& folder) {
    const QString canonical = canonicalLibraryPath(folder);
    return canonical.endsWith(QLatin1Char('/')) ? canonical : canonical + QLatin1Char('/');
}

bool isInsideFolder(const QString& path, const QString& folder) {
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.size() > prefix.size() && path.startsWith(prefix);
}

bool isScannerSkippedBelow(const QString& root, const QString& path) {
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!path.startsWith(prefix)) return isScannerSkippedPath(path);
    return isScannerSkippedPath(QLatin1Char('/') + path.mid(prefix.size()));
}

}  // namespace vlx
