/*
 * Checks how the Yard finds files to compare with an item: the title key, the related and other
 * files, the byte comparison, the search and the notice shown when there is nothing to compare.
 * Most tests use items built in memory whose paths need not exist. The byte comparison writes real
 * files, because relatedFilesOf goes by stored values such as the hash, and confirmSameContent
 * then has to tell true copies from files that merely share it. That second call works on the
 * lists the first one returned.
 */
#include "app/yard/actions/yard_comparisons.h"

#include "app/core/file_hash.h"
#include "app/yard/media_item_status.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using vlx::MediaItem;

// The path under /m/ is only text. Ids such as tvdbId and the hash stay unset, so a test sets just
// the ones that should link two items.
MediaItem file(qint64 id, const QString& type, const QString& name) {
    MediaItem item;
    item.id = id;
    item.type = vlx::StoredYardItemType::fromText(type);
    item.fileName = name;
    item.originalPath = u"/m/"_s + name;
    return item;
}

// Keeps the order of the items, so comparing the lists checks the sorting as well as the content.
QList<qint64> idsOf(const std::vector<MediaItem>& items) {
    QList<qint64> ids;
    for (const MediaItem& item : items) ids.push_back(item.id);
    return ids;
}

TEST(YardComparisons, TitleKeysDropMarksYearsAndQualityWords) {
    struct Case {
        const char* type;
        const char* fileName;
        std::optional<QString> newName;
        const char* key;
    };
    // A proposed name is used before the file name: whatever.mkv gives "another film". Dots become
    // spaces, letters are lower-cased, and the year or episode mark goes with the words after it.
    // The third row shows that an episode mark is dropped for a Movie too.
    const Case cases[] = {
        {"Movie", "The.Film.2001.1080p.x264.mkv", std::nullopt, "the film"},
        {"Movie", "whatever.mkv", u"Another Film (1999).mp4"_s, "another film"},
        {"Movie", "Show S01E02 HDTV.avi", std::nullopt, "show"},
        {"TV", "Great.Show.S02E03.720p.mkv", std::nullopt, "great show"},
    };
    for (const Case& c : cases) {
        MediaItem item = file(1, QString::fromLatin1(c.type), QString::fromLatin1(c.fileName));
        item.newName = c.newName;
        EXPECT_EQ(vlx::relatedTitleKey(item), QString::fromLatin1(c.key)) << c.fileName;
    }
}

TEST(YardComparisons, RelatedFilesFollowTheRulesOfTheItemsType) {
    MediaItem episode = file(1, u"TV"_s, u"Show.S01E01.mkv"_s);
    episode.tvdbId = 7;
    episode.season = 1;
    episode.episode = 1;
    episode.fileHash = u"h1"_s;
    MediaItem nextEpisode = file(2, u"TV"_s, u"Show.S01E02.mkv"_s);
    nextEpisode.tvdbId = 7;
    nextEpisode.season = 1;
    nextEpisode.episode = 2;
    MediaItem sameEpisode = file(3, u"TV"_s, u"Show.1x01.mkv"_s);
    sameEpisode.tvdbId = 7;
    sameEpisode.season = 1;
    sameEpisode.episode = 1;
    // Has no show id or episode number, so the equal hash is its only link to the episode.
    MediaItem copy = file(4, u"TV"_s, u"copy.mkv"_s);
    copy.fileHash = u"h1"_s;
    // Has the episode's very file name but another type, which must keep it out of both lists.
    const MediaItem film = file(5, u"Movie"_s, u"Show.S01E01.mkv"_s);
    const MediaItem stranger = file(6, u"TV"_s, u"Other.Thing.S03E09.mkv"_s);

    const auto tv = vlx::relatedFilesOf(episode, {episode, nextEpisode, sameEpisode, copy, film, stranger});
    // The file with the same hash comes before the one with the same episode, although it was
    // passed in later. The episode itself is left out, and the next episode of the same show
    // counts only among the others.
    EXPECT_EQ(idsOf(tv.related), (QList<qint64>{4, 3}));
    EXPECT_EQ(idsOf(tv.others), (QList<qint64>{2, 6}));

    // The three file names have nothing in common, so only the shared tmdbId can join the first
    // two.
    MediaItem one = file(10, u"Movie"_s, u"a.mkv"_s);
    one.tmdbId = 42;
    MediaItem twin = file(11, u"Movie"_s, u"b.mkv"_s);
    twin.tmdbId = 42;
    const MediaItem unrelated = file(12, u"Movie"_s, u"c.mkv"_s);
    const auto films = vlx::relatedFilesOf(one, {one, twin, unrelated});
    EXPECT_EQ(idsOf(films.related), (QList<qint64>{11}));
    EXPECT_EQ(idsOf(films.others), (QList<qint64>{12}));

    // Once the item itself and the one of another type are left out nothing remains, and both
    // lists are empty.
    const auto alone = vlx::relatedFilesOf(unrelated, {unrelated, episode});
    EXPECT_TRUE(alone.related.empty() && alone.others.empty());
}

// The hash of a file of 1 MiB or more samples its size, beginning and end, so
// two such files can share it with different bytes between.
TEST(YardComparisons, AnExactMatchIsSaidOnlyOfFilesWhoseBytesAreEqual) {
    QTemporaryDir dir;
    // 2 MiB is above the size from which the hash only samples. The fixed seed gives the same
    // bytes on every run.
    QByteArray bytes(2 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    QByteArray changed = bytes;
    // Changes one byte in the exact middle, away from the sampled beginning and end. XOR with a
    // value other than zero always alters the byte, and the size stays the same.
    changed[bytes.size() / 2] = static_cast<char>(changed[bytes.size() / 2] ^ 0x5A);
    auto stored = [&](qint64 id, const QString& name, const QByteArray& content) {
        QFile out(dir.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(content) == content.size());
        // Closed before hashing, so that buffered bytes are on the disk when computeFileHash reads
        // the file.
        out.close();
        MediaItem item = file(id, u"Movie"_s, name);
        item.originalPath = dir.filePath(name);
        item.fileHash = vlx::computeFileHash(item.originalPath);
        return item;
    };
    const MediaItem film = stored(1, u"Film.mkv"_s, bytes);
    const MediaItem lookalike = stored(2, u"Film (other cut).mkv"_s, changed);
    const MediaItem copy = stored(3, u"Film (copy).mkv"_s, bytes);
    // The test rests on this: with different hashes the lookalike would not be taken for a match,
    // and the byte comparison would have nothing to sort out.
    ASSERT_EQ(lookalike.fileHash, film.fileHash);

    vlx::RelatedFileLists lists = vlx::relatedFilesOf(film, {film, lookalike, copy});
    ASSERT_EQ(idsOf(lists.related), (QList<qint64>{2, 3}));
    // Changes the lists in place. The lookalike stays related but is not in sameBytes, and the
    // true copy moves ahead of it: {2, 3} becomes {3, 2}.
    vlx::confirmSameContent(film, lists);
    EXPECT_EQ(lists.sameBytes, (QSet<qint64>{3}));
    EXPECT_EQ(idsOf(lists.related), (QList<qint64>{3, 2}));
}

TEST(YardComparisons, SearchMatchesTheFileNameOrTheProposedName) {
    MediaItem named = file(1, u"Movie"_s, u"abc.mkv"_s);
    named.newName = u"Wanted Film.mkv"_s;
    const std::vector<MediaItem> files = {named, file(2, u"Movie"_s, u"WANTED.mkv"_s), file(3, u"Movie"_s, u"x.mkv"_s)};
    // The search text is trimmed and case does not matter. Item 1 is found by its proposed name
    // alone, item 2 by its file name.
    EXPECT_EQ(idsOf(vlx::filesMatching(files, u"  Wanted "_s)), (QList<qint64>{1, 2}));
    // An empty search filters nothing out.
    EXPECT_EQ(idsOf(vlx::filesMatching(files, {})), (QList<qint64>{1, 2, 3}));
}

// The item's errorLog decides between the two notices: the batch explanation means the name is
// wanted but not yet taken, other text means the file has since gone. Only the last part of the
// path is shown.
TEST(YardComparisons, AClashWithoutAFileSaysWhy) {
    MediaItem lost = file(1, u"Movie"_s, u"a.mkv"_s);
    lost.errorLog = QString::fromLatin1(vlx::kBatchClashExplanation);
    const vlx::NoticeWords batch = vlx::noClashFileNotice(lost, u"/m/Film.mkv"_s);
    EXPECT_EQ(batch.title, u"No file to compare with"_s);
    EXPECT_EQ(batch.text,
              u"No file has the name Film.mkv yet: another file in this batch wants it too. Change one of "
              u"the names and rename again."_s);
    lost.errorLog = u"A file with this name is already in the folder"_s;
    const vlx::NoticeWords gone = vlx::noClashFileNotice(lost, u"/m/Film.mkv"_s);
    EXPECT_EQ(gone.title, u"File not found"_s);
    EXPECT_EQ(gone.text, u"The file this one clashed with is no longer there: Film.mkv. Rename again."_s);
}

}  // namespace
