/*
 * Splits a video's path into folder and stem, and finds the files of that folder named after the
 * stem, either by reading the folder or from a sorted list of names read earlier. Both routes
 * narrow the names cheaply, settle each with startsWithStem and keep only what lstat calls a
 * regular file, so they answer in the same order. The sorted list works only while its order
 * holds: folderEntryNames sets it up, and the lookups, additions and removals search by it.
 */
#include "app/rename/sidecars/sidecar_names.h"

#include "app/platform/file_ops/clean_paths.h"
#include "app/platform/file_ops/file_system_calls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace vlx {

namespace {

// The order of `FolderNames::names`: letter case aside, then the exact name.
bool comesBeforeInFolder(const QString& a, const QString& b) {
    // The exact comparison breaks ties, so "Show.srt" and "show.srt" are two entries with a fixed
    // order and a binary search for one cannot stop at the other.
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

}  // namespace

bool FolderNames::has(const QString& name) const {
    const auto at = std::lower_bound(names.cbegin(), names.cend(), name, comesBeforeInFolder);
    return at != names.cend() && *at == name;
}

void FolderNames::add(const QString& name) {
    // Inserting at the found place keeps the list sorted, and a name already there is not added
    // twice.
    const auto at = std::lower_bound(names.cbegin(), names.cend(), name, comesBeforeInFolder);
    if (at == names.cend() || *at != name) names.insert(at - names.cbegin(), name);
}

void FolderNames::remove(const QString& name) {
    const auto at = std::lower_bound(names.cbegin(), names.cend(), name, comesBeforeInFolder);
    if (at != names.cend() && *at == name) names.removeAt(at - names.cbegin());
}

std::span<const QString> FolderNames::startingWith(const QString& prefix) const {
    // In this order the names that begin with the prefix, letter case aside,
    // follow one another from the first name not before it.
    const auto before = [](const QString& name, const QString& key) {
        return QString::compare(name, key, Qt::CaseInsensitive) < 0;
    };
    // Searching by the case-blind part of the order is enough to reach the first match. For
    // "show", the span over "Movie.mkv", "Show.mkv", "show.srt", "Shown.mkv" holds the last three,
    // so a caller that wants the stem still has to test for the dot. The span points into names
    // and is no longer valid once that list changes.
    const auto first = std::lower_bound(names.cbegin(), names.cend(), prefix, before);
    auto last = first;
    while (last != names.cend() && last->startsWith(prefix, Qt::CaseInsensitive)) ++last;
    return {names.constData() + (first - names.cbegin()), static_cast<std::size_t>(last - first)};
}

VideoName videoNameOf(const QString& path) {
    if (isCleanAbsolutePath(path)) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        const QStringView name = QStringView(path).sliced(slash + 1);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // A slash at index 0 means the root folder, where left(0) would give an empty string. Only
        // the last dot counts: "/v/Show.en.mkv" gives the stem "Show.en".
        return {slash == 0 ? QStringLiteral("/") : path.left(slash), (dot < 0 ? name : name.first(dot)).toString()};
    }
    // The working folder is asked for (a system call) only for a relative path.
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir(QDir::currentPath()).absoluteFilePath(path);
    const QFileInfo info(QDir::cleanPath(absolute));
    return {info.absolutePath(), info.completeBaseName()};
}

QString videoFolderOf(const QString& path) {
    if (isCleanAbsolutePath(path)) return cleanFolderOf(path);
    return videoNameOf(path).folder;
}

QString lowerExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

bool startsWithStem(const QString& name, const QString& stem) {
    // At least one character must follow the dot: for the stem "Show", "Show.s" passes (6 > 5) and
    // "Show." does not (5 > 5).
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
        // A name that vanished since the folder was read fails lstat and is skipped. Both lists
        // grow together, so facts[i] belongs to regularFiles[i].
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
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared before every call because decoding and appending a name may set it.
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
    // Read before closedir, which may change errno. Names found before a failure are still
    // returned beside the error.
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
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        read.names << QFile::decodeName(QByteArray(entry->d_name));
        errno = 0;
    }
    read.error = errno;
    ::closedir(dir);
    std::sort(read.names.begin(), read.names.end(), comesBeforeInFolder);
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
        // A missing name proves absence only when the list is kept current; otherwise the disk is
        // asked.
        if (read->keptCurrent && !read->has(name)) return std::nullopt;
    }
    return fileIdentity(folder + QLatin1Char('/') + name);
}

bool hasEntry(const QString& folder, const QString& name, const FolderNames* read) {
    if (read && read->error == 0 && read->keptCurrent) return read->has(name);
    return fileIdentity(folder + QLatin1Char('/') + name).has_value();
}

}  // namespace vlx
