/*
 * Splits the yard's files into those related to one file and the rest, and finds which of them are
 * true copies. relatedFilesOf() judges by recorded data alone: hash, identifiers, title key, new
 * name and episode. confirmSameContent() then works on the lists it returned and compares the
 * contents of files whose hashes agree, so it comes second and is the slow step. The remaining
 * functions filter a list by a search text and word the notice for a clash with no file to
 * compare.
 */
#include "app/yard/actions/yard_comparisons.h"

#include "app/catalog/names/name_keys.h"
#include "app/yard/intake/content_duplicates.h"
#include "app/yard/media_item_status.h"

#include <QFileInfo>

#include <algorithm>

namespace vlx {

namespace {

// A missing name and a blank one both become empty, which likenessOf() takes as no name at all.
QString lowered(const std::optional<QString>& text) {
    return text.value_or(QString()).trimmed().toLower();
}

struct Likeness {
    bool content = false;
    bool identifier = false;
    bool title = false;
    bool proposedName = false;
    bool episode = false;
};

// `currentKey` is passed in so that it is worked out once for the whole list.
Likeness likenessOf(const MediaItem& current, const QString& currentKey, const MediaItem& other) {
    Likeness like;
    like.content = sameContent(current, other);
    // The id of the current file is tested first because two missing ids compare equal; without
    // that, files with no ids would all count as the same title.
    like.identifier =
        (current.tmdbId && other.tmdbId == current.tmdbId) || (current.tvdbId && other.tvdbId == current.tvdbId);
    like.title = !currentKey.isEmpty() && relatedTitleKey(other) == currentKey;
    const QString name = lowered(current.newName);
    like.proposedName = !name.isEmpty() && lowered(other.newName) == name;
    like.episode = current.season == other.season && current.episode == other.episode;
    return like;
}

// Equal content or an equal new name is enough for any type. For TV an identifier or title only
// points to the show, so the episode must agree too: with S01E02 as the current file, another
// S01E02 of that show is related and S01E03 is not.
bool isRelated(const MediaItem& current, const Likeness& like) {
    if (like.content || like.proposedName) return true;
    if (current.type == YardItemType::Tv) return (like.identifier || like.title) && like.episode;
    return like.identifier || like.title;
}

}  // namespace

QString relatedTitleKey(const MediaItem& item) {
    return itemShowKey(item.type.text(), item.fileName, item.originalPath, item.newName.value_or(QString()));
}

bool sameContent(const MediaItem& one, const MediaItem& other) {
    // A file without a hash matches nothing, not even another without one.
    return one.fileHash && other.fileHash && *one.fileHash == *other.fileHash;
}

RelatedFileLists relatedFilesOf(const MediaItem& current, const std::vector<MediaItem>& all) {
    const QString key = relatedTitleKey(current);
    RelatedFileLists lists;
    for (const MediaItem& other : all) {
        // Files of another type go into neither list.
        if (other.id == current.id || other.type != current.type) continue;
        (isRelated(current, likenessOf(current, key, other)) ? lists.related : lists.others).push_back(other);
    }
    // Puts files with the same hash first; the stable form keeps the yard's order within both
    // groups.
    std::stable_partition(lists.related.begin(), lists.related.end(),
                          [&current](const MediaItem& other) { return sameContent(current, other); });
    return lists;
}

std::vector<MediaItem> filesMatching(const std::vector<MediaItem>& files, const QString& query) {
    // Case and outer blanks do not count, and a blank query returns all the files.
    const QString wanted = query.trimmed().toLower();
    std::vector<MediaItem> found;
    for (const MediaItem& file : files) {
        if (wanted.isEmpty() || file.fileName.toLower().contains(wanted) ||
            file.newName.value_or(QString()).toLower().contains(wanted))
            found.push_back(file);
    }
    return found;
}

void confirmSameContent(const MediaItem& current, RelatedFileLists& lists) {
    for (const MediaItem& other : lists.related) {
        // The order matters: sameContent() proves that the hash is there before it is
        // dereferenced, and the file contents are compared last, only for files that pass both
        // cheap tests.
        if (sameContent(current, other) && isComparableHash(*other.fileHash) &&
            compareFileContentsWithin(current.originalPath, other.originalPath) == ContentMatch::Same)
            lists.sameBytes.insert(other.id);
    }
    // Now the confirmed copies lead. If A shares only the hash, B also the bytes and C neither,
    // the order A, B, C becomes B, A, C.
    std::stable_partition(lists.related.begin(), lists.related.end(),
                          [&lists](const MediaItem& other) { return lists.sameBytes.contains(other.id); });
}

NoticeWords noClashFileNotice(const MediaItem& item, const QString& plannedPath) {
    const QString name = QFileInfo(plannedPath).fileName();
    // The log must equal the explanation as a whole for the clash to count as one within the
    // batch; any other text gives the notice of a vanished file.
    if (item.errorLog == QString::fromLatin1(kBatchClashExplanation))
        return {QStringLiteral("No file to compare with"),
                QStringLiteral("No file has the name %1 yet: another file in this batch wants it too. Change one of "
                               "the names and rename again.")
                    .arg(name)};
    return {QStringLiteral("File not found"),
            QStringLiteral("The file this one clashed with is no longer there: %1. Rename again.").arg(name)};
}

}  // namespace vlx
