#include "app/file_changes/sidecars/sidecar_names.h"

#include "app/core/file_name_split.h"
#include "app/platform/file_ops/clean_paths.h"
#include "app/platform/file_ops/file_system_calls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace vlx {

namespace {

bool isAsciiUpper(char16_t unit) {
    return unit >= u'A' && unit <= u'Z';
}

// The folding of the characters of `name` from `from` on, some of them
// beyond ASCII, added to `folded`.
void appendFoldedFrom(const QString& name, qsizetype from, QString& folded) {
    const QChar* in = name.constData();
    for (qsizetype i = from; i < name.size(); ++i) {
        char32_t point = in[i].unicode();
        if (in[i].isHighSurrogate() && i + 1 < name.size() && in[i + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(in[i], in[i + 1]);
            ++i;
        }
        const char32_t folding = QChar::toCaseFolded(point);
        if (QChar::requiresSurrogates(folding)) {
            folded.append(QChar(QChar::highSurrogate(folding)));
            folded.append(QChar(QChar::lowSurrogate(folding)));
        } else {
            folded.append(QChar(static_cast<char16_t>(folding)));
        }
    }
}

}  // namespace

QString foldedName(const QString& name) {
    // Most names are ASCII without a capital until far in, or at all: the
    // name itself is its folded form up to the first capital. The same
    // folding as QString::toCaseFolded, which took about a tenth more of a
    // 10,000-file batch's run thread (bench/README.md).
    const QChar* in = name.constData();
    const qsizetype size = name.size();
    qsizetype plain = 0;
    while (plain < size && in[plain].unicode() < 0x80 && !isAsciiUpper(in[plain].unicode())) ++plain;
    if (plain == size) return name;
    QString folded(size, Qt::Uninitialized);
    QChar* out = folded.data();
    std::copy(in, in + plain, out);
    for (qsizetype i = plain; i < size; ++i) {
        const char16_t unit = in[i].unicode();
        if (unit >= 0x80) {
            folded.truncate(i);
            appendFoldedFrom(name, i, folded);
            return folded;
        }
        out[i] = QChar(isAsciiUpper(unit) ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit);
    }
    return folded;
}

qsizetype FolderNames::placeOf(const QString& folded, const QString& name) const {
    // The order of `names`: by the folded names, then by the exact name.
    qsizetype low = 0;
    qsizetype high = names.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const int byFolded = foldedNames[middle].compare(folded);
        const bool before = byFolded != 0 ? byFolded < 0 : names[middle].compare(name) < 0;
        if (before) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

bool FolderNames::has(const QString& name) const {
    const qsizetype at = placeOf(foldedName(name), name);
    return at < names.size() && names[at] == name;
}

void FolderNames::add(const QString& name) {
    const QString folded = foldedName(name);
    const qsizetype at = placeOf(folded, name);
    if (at < names.size() && names[at] == name) return;
    names.insert(at, name);
    foldedNames.insert(at, folded);
}

void FolderNames::remove(const QString& name) {
    const qsizetype at = placeOf(foldedName(name), name);
    if (at >= names.size() || names[at] != name) return;
    names.removeAt(at);
    foldedNames.removeAt(at);
}

std::span<const QString> FolderNames::startingWith(const QString& prefix) const {
    // In this order the names whose folded forms begin with the folded
    // prefix follow one another from the first folded name not before it.
    const QString folded = foldedName(prefix);
    const auto first = std::lower_bound(foldedNames.cbegin(), foldedNames.cend(), folded);
    auto last = first;
    while (last != foldedNames.cend() && last->startsWith(folded)) ++last;
    return {names.constData() + (first - foldedNames.cbegin()), static_cast<std::size_t>(last - first)};
}

VideoName videoNameOf(const QString& path) {
    if (isCleanAbsolutePath(path)) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        return {slash == 0 ? QStringLiteral("/") : path.left(slash), fileStemOf(path.mid(slash + 1))};
    }
    // The working folder is asked for (a system call) only for a relative path.
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir(QDir::currentPath()).absoluteFilePath(path);
    const QFileInfo info(QDir::cleanPath(absolute));
    return {info.absolutePath(), fileStemOf(info.fileName())};
}

QString videoFolderOf(const QString& path) {
    if (isCleanAbsolutePath(path)) return cleanFolderOf(path);
    return videoNameOf(path).folder;
}

QString lowerExtension(const QString& fileName) {
    return fileExtensionOf(fileName).toLower();
}

bool startsWithStem(const QString& name, const QString& stem) {
    return name.size() > stem.size() + 1 && name.startsWith(stem, Qt::CaseSensitive) &&
           name.at(stem.size()) == QLatin1Char('.');
}

namespace {

// The names that are regular files by lstat (links and folders never are),
// sorted, into `listing` with what the lstat found.
void addRegularFilesAmong(const QString& folder, QStringList names, StemListing& listing) {
    std::sort(names.begin(), names.end());
    for (const QString& name : std::as_const(names)) {
        struct stat info {};
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        if (fileSystemCalls().lstat(path, info) != 0 || !S_ISREG(info.st_mode)) continue;
        listing.regularFiles << name;
        listing.facts.push_back(FileRecordFacts{
            {info.st_dev, info.st_ino}, static_cast<qint64>(info.st_size), static_cast<qint64>(info.st_nlink)});
    }
}

}  // namespace

StemListing regularFilesNamedAfter(const QString& folder, const QString& stem) {
    StemListing listing;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        listing.error = errno;
        return listing;
    }
    // Names are compared as bytes first, so a folder of thousands of files
    // is read without decoding each name; a stem that did not decode cleanly
    // is compared the slow way, as text.
    const QByteArray prefix = QFile::encodeName(stem + QLatin1Char('.'));
    const bool byBytes = !stem.contains(QChar::ReplacementCharacter);
    QStringList names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (byBytes && std::strncmp(entry->d_name, prefix.constData(), static_cast<std::size_t>(prefix.size())) != 0) {
            errno = 0;
            continue;
        }
        const QString name = QFile::decodeName(QByteArray(entry->d_name));
        if (startsWithStem(name, stem)) names << name;
        errno = 0;
    }
    listing.error = errno;
    ::closedir(dir);
    addRegularFilesAmong(folder, std::move(names), listing);
    return listing;
}

FolderNames folderEntryNames(const QString& folder) {
    FolderNames read;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        read.error = errno;
        return read;
    }
    std::vector<std::pair<QString, QString>> entries;  // folded, as read
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        QString name = QFile::decodeName(QByteArray(entry->d_name));
        entries.emplace_back(foldedName(name), std::move(name));
        errno = 0;
    }
    read.error = errno;
    ::closedir(dir);
    std::sort(entries.begin(), entries.end());
    read.names.reserve(static_cast<qsizetype>(entries.size()));
    read.foldedNames.reserve(static_cast<qsizetype>(entries.size()));
    for (auto& [folded, name] : entries) {
        read.foldedNames << std::move(folded);
        read.names << std::move(name);
    }
    return read;
}

StemListing regularFilesNamedAfter(const QString& folder, const QString& stem, const FolderNames& read) {
    StemListing listing;
    listing.error = read.error;
    QStringList names;
    for (const QString& name : read.startingWith(stem)) {
        if (startsWithStem(name, stem)) names << name;
    }
    addRegularFilesAmong(folder, std::move(names), listing);
    return listing;
}

std::optional<FileIdentity> entryIdentity(const QString& folder, const QString& name, const FolderNames* read) {
    if (read && read->error == 0) {
        if (const auto noted = read->files.constFind(name); noted != read->files.cend()) return noted->identity;
        if (read->keptCurrent && !read->has(name)) return std::nullopt;
    }
    return fileIdentity(folder + QLatin1Char('/') + name);
}

bool hasEntry(const QString& folder, const QString& name, const FolderNames* read) {
    if (read && read->error == 0 && read->keptCurrent) return read->has(name);
    return fileIdentity(folder + QLatin1Char('/') + name).has_value();
}

}  // namespace vlx
