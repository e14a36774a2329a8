#pragma once

#include "app/platform/file_ops/file_identity.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace vlx {

// Where a video is and the stem its sidecars are named after.
struct VideoName {
    QString folder;  // absolute, clean
    QString stem;    // the file name without its last extension
};
VideoName videoNameOf(const QString& path);
// The `folder` of `videoNameOf(path)` alone, for a caller that needs no stem.
QString videoFolderOf(const QString& path);

// What follows the last "." of a file name, in lower case: "Show.en.SRT"
// gives "srt"; empty without a dot. Sidecar kinds are told apart by it.
QString lowerExtension(const QString& fileName);

// Whether `name` is "<stem>.<something>", letter case kept: on Linux
// "show.en.srt" is not a file of "Show.mkv".
bool startsWithStem(const QString& name, const QString& stem);

// The regular files (by lstat: links and folders never are) of `folder` named
// "<stem>.<something>", sorted by name. Only those names are looked at on the
// disk, so a folder of thousands of files costs one listing per video, not a
// stat of every file.
struct StemListing {
    QStringList regularFiles;
    // What that lstat found of each, in the same order: a caller that needs a
    // file's identity as it was listed does not look again.
    std::vector<FileRecordFacts> facts;
    int error = 0;  // errno when the folder could not be read
};
StemListing regularFilesNamedAfter(const QString& folder, const QString& stem);

// Every entry name of `folder`, read once for a caller that seeks the files of
// many stems in one folder at the same moment. The names are kept in order,
// letter case aside (ties by the exact name), so the names that begin with a
// stem are found without reading them all: a batch asks for each video of a
// download folder of thousands.
struct FolderNames {
    // In that order; changed only through `add` and `remove`.
    QStringList names;
    // Each of `names` with its letter case folded (`foldedName`), at the same
    // place: the order is kept by comparing these as they stand, which costs
    // a fraction of comparing the names letter case aside every time.
    QStringList foldedNames;
    int error = 0;  // errno when the folder could not be read
    // Set by a caller that keeps `names` current with its own renames: a
    // name missing then means no entry, with no look at the disk.
    bool keptCurrent = false;
    // What an lstat found of names that were regular files when the caller
    // looked at them, moved along by that caller with its renames inside the
    // folder. They tell which file an entry is, never whether it is still
    // there: a file about to be moved is looked at again.
    QHash<QString, FileRecordFacts> files = {};

    bool has(const QString& name) const;
    void add(const QString& name);
    void remove(const QString& name);
    // The names that begin with `prefix`, letter case aside, in their order.
    std::span<const QString> startingWith(const QString& prefix) const;

private:
    // Where `name`, whose folded form is `folded`, is or would go.
    qsizetype placeOf(const QString& folded, const QString& name) const;
};
// `name` with the case of each letter folded as a comparison letter case
// aside folds it (simple folding, one character for one), so two names are
// alike letter case aside exactly when their folded forms are equal.
QString foldedName(const QString& name);
FolderNames folderEntryNames(const QString& folder);
// The same as above, from the names read before.
StemListing regularFilesNamedAfter(const QString& folder, const QString& stem, const FolderNames& read);

// The identity of the entry `name` of `folder` for telling it from other
// files, from `read` (that folder's names, or none) where it tells: the facts
// noted for it, or none when the names are kept current and it is not among
// them; otherwise from an lstat.
std::optional<FileIdentity> entryIdentity(const QString& folder, const QString& name, const FolderNames* read);
// Whether `folder` has an entry `name` (any kind, links not followed), told
// the same way.
bool hasEntry(const QString& folder, const QString& name, const FolderNames* read);

}  // namespace vlx
