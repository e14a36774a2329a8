/*
 * Sorts files by their extension and decides which paths a library scan leaves alone. The kind of
 * an extension and its blocked flag sit in one table, and the classifying functions differ only in
 * how they read those same facts: a path is cut to its last segment, then to its extension, then
 * looked up in lower case. The skip rules rest on three patterns that want a separator in front of
 * the name, so callers holding a bare name or a piece below a root add separators before they
 * match. The folder helpers at the end compare prefixes closed by "/", so that whole segments are
 * compared.
 */
#include "app/catalog/scan/file_kinds.h"

#include "app/core/file_name_split.h"
#include "app/core/storage_problem.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace vlx {
namespace {

// The kinds of the extension table, in its order.
enum class ExtensionKind { video, audio, image, document, archive, executable, other };

const char* kindName(ExtensionKind kind) {
    switch (kind) {
        case ExtensionKind::video:
            return "video";
        case ExtensionKind::audio:
            return "audio";
        case ExtensionKind::image:
            return "image";
        case ExtensionKind::document:
            return "document";
        case ExtensionKind::archive:
            return "archive";
        case ExtensionKind::executable:
            return "executable";
        case ExtensionKind::other:
            // There is no default case, so a compiler that checks switches over enums can point
            // here when a kind is added.
            break;
    }
    return "other";
}

// What the scan needs to know of one lower-case extension.
struct ExtensionFacts {
    ExtensionKind kind = ExtensionKind::other;
    bool blocked = false;
};

// Built once, read for every file of every scan: one lookup per extension.
QHash<QString, ExtensionFacts> makeExtensionTable() {
    QHash<QString, ExtensionFacts> table;
    const auto add = [&](ExtensionKind kind, std::initializer_list<const char*> extensions) {
        // The first kind that lists an extension is its kind.
        for (const char* extension : extensions) {
            const QString key = QString::fromLatin1(extension);
            if (!table.contains(key)) table.insert(key, ExtensionFacts{kind});
        }
    };
    add(ExtensionKind::video, {".mp4", ".mkv",  ".avi", ".mov", ".wmv", ".flv", ".webm", ".m4v",  ".ts",  ".m2ts",
                               ".vob", ".divx", ".ogv", ".3gp", ".3g2", ".asf", ".rm",   ".rmvb", ".mpg", ".mpeg"});
    add(ExtensionKind::audio,
        {".mp3", ".flac", ".wav", ".aac", ".ogg", ".wma", ".m4a", ".opus", ".alac", ".aiff", ".ape", ".mka"});
    add(ExtensionKind::image, {".jpg", ".jpeg", ".png", ".gif", ".bmp", ".tiff", ".tif", ".webp", ".svg", ".ico",
                               ".raw", ".cr2", ".nef", ".heic", ".heif", ".avif"});
    add(ExtensionKind::document,
        {".pdf",  ".doc", ".docx", ".txt",  ".rtf", ".odt", ".xls", ".xlsx", ".ppt",  ".pptx", ".csv", ".md",
         ".html", ".htm", ".epub", ".mobi", ".tex", ".log", ".xml", ".json", ".yaml", ".yml",  ".ini", ".cfg"});
    add(ExtensionKind::archive, {".zip", ".7z", ".rar", ".tar", ".gz", ".bz2", ".xz", ".iso", ".dmg", ".cab"});
    add(ExtensionKind::executable, {".exe", ".bat", ".cmd", ".com", ".msi", ".ps1", ".dll", ".scr", ".lnk", ".pif",
                                    ".vbs", ".wsf", ".jar", ".apk", ".ipa", ".sh", ".py", ".rb", ".pl"});
    for (const char* extension :
         {".exe",   ".bat", ".cmd",   ".com",      ".msi",     ".msp",   ".mst", ".scr", ".pif",  ".lnk",  ".cpl",
          ".hta",   ".inf", ".reg",   ".ps1",      ".psm1",    ".psd1",  ".ps2", ".sh",  ".bash", ".zsh",  ".fish",
          ".csh",   ".ksh", ".js",    ".mjs",      ".cjs",     ".ts",    ".py",  ".pyc", ".pyo",  ".pyw",  ".rb",
          ".pl",    ".pm",  ".php",   ".lua",      ".tcl",     ".vbs",   ".vbe", ".wsf", ".wsh",  ".ws",   ".jar",
          ".class", ".war", ".ear",   ".dll",      ".so",      ".dylib", ".sys", ".drv", ".ocx",  ".ax",   ".bin",
          ".elf",   ".out", ".run",   ".appimage", ".apk",     ".aab",   ".ipa", ".xap", ".zip",  ".7z",   ".rar",
          ".tar",   ".gz",  ".bz2",   ".xz",       ".cab",     ".iso",   ".dmg", ".img", ".vhd",  ".vhdx", ".sqlite",
          ".db",    ".mdb", ".accdb", ".url",      ".desktop", ".webloc"}) {
        // The blocked list has to come after the kinds. The subscript adds a missing extension
        // with the default kind, so ".msp" becomes other and blocked, while ".zip" keeps its kind
        // archive and gains the flag. Run first, it would leave ".zip" in the table as other, and
        // add() would then pass it over.
        table[QString::fromLatin1(extension)].blocked = true;
    }
    return table;
}

ExtensionFacts factsOfExtension(const QString& extension) {
    // A local static is built once even when several threads get here first, and afterwards the
    // table is only read.
    static const QHash<QString, ExtensionFacts> table = makeExtensionTable();
    const auto found = table.constFind(extension.toLower());
    // An extension outside the table, the empty one included, counts as other and not blocked.
    return found == table.constEnd() ? ExtensionFacts{} : *found;
}

// Matches a folder name only as a whole segment with a separator on both sides: "/a/Windows/b.mkv"
// matches, "/a/Windows.old/b.mkv" and a path that ends in "/a/Windows" do not.
const QRegularExpression& skippedFolderPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("[\\\\/](\\.git|\\.svn|\\.hg|\\.DS_Store|__MACOSX|\\.Trash|\\.Trashes|\\.vlx-trash|\\.vlx_trash|"
                       "_originals|@eaDir|\\$RECYCLE\\.BIN|\\$Recycle\\.Bin|System Volume Information|Windows|"
                       "Program Files|Program Files \\(x86\\)|ProgramData|AppData|node_modules|\\.cache|\\.tmp|\\.temp|"
                       "Recovery|Boot|EFI|PerfLogs)[\\\\/]"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Tied to the end of the text, so only the last segment counts, and it needs a separator before
// it. "/film.mkv.vlxcase-12.tmp" matches; without digits after "vlxcase" it would not.
const QRegularExpression& junkFilePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("[\\\\/](\\._[^\\\\/]*|\\.vlx-partial-[^\\\\/]*|[^\\\\/]*\\.vlxcase-?\\d+\\.tmp|Thumbs\\.db|"
                       "desktop\\.ini|\\.DS_Store)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The suffix must be followed directly by an extension, with at most a counter between them:
// "/film_transcoding (2).mp4" matches, "/film_transcoding_old.mp4" does not.
const QRegularExpression& transcodeTemporaryPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("[\\\\/][^\\\\/]*_transcoding( \\(\\d+\\))?\\.[A-Za-z0-9]+$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Whether `name` holds `needle` (ASCII that starts with a character without
// case) in any case. Only the places of its first character are compared: a
// case-blind search folds every character of the name, and every file of a
// scan is looked at here.
bool holdsCaseless(QStringView name, QLatin1String needle) {
    const QChar first(QLatin1Char(needle.front()));
    // The needle must not be empty. For ".vlxcase" in "a.b.vlxcase1.tmp" the dot at 1 gives
    // ".b.vlxca", which fails, and the dot at 3 gives the match. Once fewer characters than the
    // needle's length remain, no later place can fit either, so the loop may stop there.
    for (qsizetype at = name.indexOf(first); at >= 0 && at + needle.size() <= name.size();
         at = name.indexOf(first, at + 1)) {
        if (name.sliced(at, needle.size()).compare(needle, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

bool isCaselessly(QStringView name, QLatin1String other) {
    // The length is compared first, so a name of another length costs no case folding.
    return name.size() == other.size() && name.compare(other, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString libraryFileKindName(LibraryFileKind kind) {
    switch (kind) {
        case LibraryFileKind::photo:
            return QStringLiteral("photo");
        case LibraryFileKind::audio:
            return QStringLiteral("audio");
        case LibraryFileKind::other:
            break;
    }
    return QStringLiteral("other");
}

QString fileExtension(const QString& path) {
    // Only the last segment is passed on, so a dot in a folder name, as in "/a.b/film", is not
    // taken for the start of an extension.
    return dottedExtensionOf(lastSegmentOfPath(path));
}

// Ignores the blocked flag: ".exe" is still named "executable" here.
QString classifyFileByExtension(const QString& extension) {
    return QString::fromLatin1(kindName(factsOfExtension(extension).kind));
}

bool isBlockedExtension(const QString& extension) {
    return factsOfExtension(extension).blocked;
}

std::optional<IndexedFileKind> indexedFileKind(const QString& path) {
    const ExtensionFacts facts = factsOfExtension(fileExtension(path));
    // The flag outranks the kind, since an extension can carry both.
    if (facts.blocked) return std::nullopt;
    switch (facts.kind) {
        case ExtensionKind::video:
            return IndexedFileKind::video;
        case ExtensionKind::audio:
            return IndexedFileKind::audio;
        case ExtensionKind::image:
            return IndexedFileKind::image;
        default:
            break;
    }
    return std::nullopt;
}

bool isLibraryVideoFile(const QString& path) {
    if (path.isEmpty()) return false;
    // An empty optional never equals a kind, so blocked and unindexed files come out as false.
    return indexedFileKind(path) == IndexedFileKind::video;
}

std::optional<LibraryFileKind> nonVideoMediaKind(const QString& path) {
    const ExtensionFacts facts = factsOfExtension(fileExtension(path));
    // Has to come before the video test: an extension that is both video and blocked, such as
    // ".ts", yields other here instead of nothing.
    if (facts.blocked) return LibraryFileKind::other;
    if (facts.kind == ExtensionKind::video) return std::nullopt;
    if (facts.kind == ExtensionKind::image) return LibraryFileKind::photo;
    if (facts.kind == ExtensionKind::audio) return LibraryFileKind::audio;
    return LibraryFileKind::other;
}

bool isScannerSkippedPath(const QString& path) {
    return skippedFolderPattern().match(path).hasMatch() || junkFilePattern().match(path).hasMatch() ||
           transcodeTemporaryPattern().match(path).hasMatch();
}

bool isScannerSkippedFolderBelow(const QString& root, const QString& folder) {
    // The closing "/" keeps "/media/films2" from passing as a folder below "/media/films". It also
    // leaves out the root itself when it is given without a final "/", being shorter than the
    // prefix.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (folder.size() < prefix.size() || !folder.startsWith(prefix)) return false;
    // Only the part below the root is matched, with the separators the pattern wants put around
    // it. For root "/mnt/Windows" and folder "/mnt/Windows/Films/.cache" the text is
    // "/Films/.cache/", which matches on ".cache" and never sees "Windows".
    return skippedFolderPattern()
        .match(QLatin1Char('/') + QStringView(folder).mid(prefix.size()) + QLatin1Char('/'))
        .hasMatch();
}

// The plain tests below repeat what the two file name patterns say, so a junk name added to a
// pattern must be added here too, or the folder walk and isScannerSkippedPath would disagree. The
// folder pattern matters only for names with a "\", because a plain name has no closing separator
// for it to match.
bool isScannerSkippedFileName(const QString& name) {
    // A name with a "\" can hold a whole skipped folder name of its own.
    if (name.contains(QLatin1Char('\\'))) {
        const QString below = QLatin1Char('/') + name;
        return junkFilePattern().match(below).hasMatch() || transcodeTemporaryPattern().match(below).hasMatch() ||
               skippedFolderPattern().match(below).hasMatch();
    }
    // The same rules on a plain name, without a pattern for the common case.
    if (name.startsWith(QLatin1String("._")) || name.startsWith(QLatin1String(".vlx-partial-"), Qt::CaseInsensitive) ||
        (holdsCaseless(name, QLatin1String(".vlxcase")) &&
         junkFilePattern().match(QLatin1Char('/') + name).hasMatch()) ||
        isCaselessly(name, QLatin1String("Thumbs.db")) || isCaselessly(name, QLatin1String("desktop.ini")) ||
        isCaselessly(name, QLatin1String(".DS_Store"))) {
        return true;
    }
    // The text search is a cheap first sieve and the pattern decides: "a_transcoding" passes the
    // first but fails the second, having no extension.
    return holdsCaseless(name, QLatin1String("_transcoding")) &&
           transcodeTemporaryPattern().match(QLatin1Char('/') + name).hasMatch();
}

bool isJunkEntryName(const QString& name) {
    // The names compared with below must be written in lower case, or they could never match.
    const QString lower = name.toLower();
    return lower.startsWith(QLatin1Char('.')) || lower == QLatin1String("$recycle.bin") ||
           lower == QLatin1String("system volume information") || lower == QLatin1String("__macosx") ||
           lower == QLatin1String("@eadir") || lower == QLatin1String("_originals");
}

QString trimLower(const QString& text) {
    return text.trimmed().toLower();
}

QString lastSegmentOfPath(const QString& path) {
    // A missing separator gives -1, so the larger value is the last separator of either sort. With
    // neither, the whole path is the segment.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

QString canonicalLibraryPath(const QString& path) {
    return canonicalizeInStyle(path, PathStyle::Posix);
}

QString ensureTrailingSeparator(const QString& folder) {
    const QString canonical = canonicalLibraryPath(folder);
    // A path that already ends in "/", such as "/", gains no second one.
    return canonical.endsWith(QLatin1Char('/')) ? canonical : canonical + QLatin1Char('/');
}

bool isInsideFolder(const QString& path, const QString& folder) {
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Strictly longer, so the folder written with its final "/" is not inside itself. Nothing is
    // made canonical here; "/a/../b" would be compared letter by letter.
    return path.size() > prefix.size() && path.startsWith(prefix);
}

}  // namespace vlx
