/*
 * Lays out trash folders on disk and checks what listTrash and readTrashSidecar make of them. A
 * trashed file lies in a date folder under .vlx-trash, with a JSON sidecar of the same name plus
 * ".meta.json" that records where it came from and when. The listing walks the trash of each given
 * root, pairs files with their sidecars and sorts them newest first. A missing or unusable sidecar
 * does not hide a file: its original path stays empty and its date comes from the file itself.
 */
#include "app/trash/trash_listing.h"

#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

// Setting a file time needs an open file, and ReadWrite opens it without emptying it, as WriteOnly
// alone would.
void setModified(const QString& path, const QDateTime& time) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// The path goes in without JSON escaping, so it must not hold quotes or backslashes. The rest is
// placed directly after it and so has to begin with a comma.
QByteArray sidecar(const QString& originalPath, const QByteArray& rest = {}) {
    return "{\n  \"schema\": \"vlx-trash-entry\",\n  \"version\": 1,\n  \"originalPath\": \"" + originalPath.toUtf8() +
           "\"" + rest + "\n}";
}

class TrashListingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root() const { return dir.path() + QStringLiteral("/TV"); }
    QString trash() const { return root() + QStringLiteral("/.vlx-trash"); }
    // A trashed file with its sidecar in the trash's date folder `day`.
    QString trashed(const QString& day, const QString& name, const QByteArray& sidecarText) {
        const QString file = writeFile(trash(), day + u'/' + name, "video " + name.toUtf8());
        // An empty text means no sidecar at all, not an empty one, which lets a test make a
        // trashed file of unknown origin.
        if (!sidecarText.isEmpty()) writeFile(trash(), day + u'/' + name + u".meta.json", sidecarText);
        return file;
    }
};

TEST_F(TrashListingTest, ListsEveryTrashedFileNewestFirstWithItsSidecar) {
    const QString older = trashed(QStringLiteral("2024-03-04"), QStringLiteral("S01E01.mkv"),
                                  sidecar(root() + QStringLiteral("/Show/S01E01.mkv"),
                                          ",\n  \"deletedAt\": \"2024-03-04T10:00:00.000\",\n  \"itemId\": 12"));
    const QString newer = trashed(
        QStringLiteral("2024-03-05"), QStringLiteral("Film.mkv"),
        sidecar(root() + QStringLiteral("/Films/Film.mkv"), ",\n  \"deletedAt\": \"2024-03-05T14:07:09.123456\""));
    // A file lying loose in the trash is listed too, dated by its file.
    const QString loose = writeFile(trash(), QStringLiteral("loose.mkv"), "x");
    // Without a sidecar the modification time is the only date, and 2020 puts this file last in
    // the newest-first order.
    setModified(loose, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));

    const auto entries = listTrash({root()});

    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].path, newer);
    EXPECT_EQ(entries[0].originalPath, root() + QStringLiteral("/Films/Film.mkv"));
    // The sidecar's fraction .123456 is cut to 123 milliseconds, the finest step a QDateTime
    // holds.
    EXPECT_EQ(entries[0].deletedAt, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123)));
    EXPECT_FALSE(entries[0].itemId.has_value());
    EXPECT_EQ(entries[0].sizeBytes, QByteArray("video Film.mkv").size());
    EXPECT_EQ(entries[0].name(), QStringLiteral("Film.mkv"));
    EXPECT_EQ(entries[1].path, older);
    EXPECT_EQ(entries[1].itemId, 12);
    EXPECT_EQ(entries[2].path, loose);
    EXPECT_TRUE(entries[2].originalPath.isEmpty());
    EXPECT_EQ(entries[2].deletedAt, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
}

// A kill while a note was written leaves the write's temporary file beside
// it: the program's own, never a trashed file of unknown origin. Files of
// the user's that only look alike are listed.
TEST_F(TrashListingTest, ANotesLeftOverTemporaryIsNotListedAsATrashedFile) {
    const QString film = trashed(QStringLiteral("2024-03-05"), QStringLiteral("Film.mkv"),
                                 sidecar(root() + QStringLiteral("/Films/Film.mkv")));
    // The temporary's name is a dot, the sidecar's name, six random characters and ".tmp"; its
    // half-written JSON must not be read as a note either.
    writeFile(trash(), QStringLiteral("2024-03-05/.Film.mkv.meta.json.Ab12Cd.tmp"), "{\n  \"sch");
    // A note's name too long for the temporary's name is cut to fit.
    const QString longName = QString(236, u'x') + QStringLiteral(".mkv");
    // The film's name takes 240 bytes. With the leading dot, ".me", ".Zz9yX8" and ".tmp" that
    // makes 255, so only the start of ".meta.json" is left to recognise the file by.
    writeFile(trash(), QStringLiteral("2024-03-05/.") + longName + QStringLiteral(".me.Zz9yX8.tmp"), "{");
    // "draft" has five letters where the temporaries above have six characters; the next file has
    // six but no part of ".meta.json" before them. Both are therefore the user's and must be
    // listed.
    const QString lookAlike = writeFile(trash(), QStringLiteral("2024-03-05/.notes.meta.json.draft.tmp"), "mine");
    const QString hidden = writeFile(trash(), QStringLiteral("2024-03-05/.Film.mkv.Ab12Cd.tmp"), "mine too");

    QStringList listed;
    for (const TrashEntry& entry : listTrash({root()})) listed << entry.path;
    listed.sort();

    EXPECT_EQ(listed, (QStringList{hidden, lookAlike, film}));
}

TEST_F(TrashListingTest, NestedAndRepeatedRootsListEachTrashOnceAndFollowNoLink) {
    const QString file = trashed(QStringLiteral("2024-03-05"), QStringLiteral("a.mkv"), {});
    const QString anime = root() + QStringLiteral("/Anime");
    const QString animeFile = writeFile(anime, QStringLiteral(".vlx-trash/2024-03-05/b.mkv"), "b");
    // A link inside the trash to a folder of videos is not walked, and a
    // ".vlx-trash" that is a link is not a trash.
    writeFile(dir.path(), QStringLiteral("elsewhere/c.mkv"), "c");
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/elsewhere"), trash() + QStringLiteral("/linked")));
    const QString other = dir.path() + QStringLiteral("/Other");
    QDir().mkpath(other);
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/elsewhere"), other + QStringLiteral("/.vlx-trash")));

    // The nested root has a trash of its own, and the third root is the first one again with a
    // slash at the end. Comparing the paths as plain text would list the first trash twice.
    const auto entries = listTrash({root(), anime, root() + QStringLiteral("/"), other});

    QStringList paths;
    for (const TrashEntry& entry : entries) paths << entry.path;
    paths.sort();
    EXPECT_EQ(paths.join(u'\n').toStdString(), QStringList({file, animeFile}).join(u'\n').toStdString());
}

// The recorded original path is trusted only where a restore may write.
TEST_F(TrashListingTest, OriginalPathIsKnownOnlyInsideTheRootOfItsTrash) {
    // Starting with the root's path is not enough. "TV/Show/../../outside" starts that way but
    // leads out, "TVX" merely shares the letters, and "TV" is the root itself. Paths into a trash
    // folder are refused in either spelling, while _originals is an ordinary place to restore to.
    const struct {
        const char* recorded;  // relative to the temporary folder when it does not start with "/"
        bool kept;
    } cases[] = {
        {"TV/Show/a.mkv", true},
        {"TV/Show/../../outside/a.mkv", false},
        {"TV/./Show/a.mkv", false},
        {"TV//Show/a.mkv", false},
        {"home/.config/autostart/a.desktop", false},
        {"TVX/a.mkv", false},
        {"relative/a.mkv", false},
        {"TV", false},
        {"TV/Show/_originals/a.mkv", true},
        {"TV/.vlx-trash/2024-03-01/a.mkv", false},
        {"TV/Show/.VLX_TRASH/a.mkv", false},
    };
    for (const auto& c : cases) {
        // Only the entry that starts with "relative" is used as it stands; the others are put
        // below the temporary folder to make them absolute.
        const QString recorded = QString::fromLatin1(c.recorded).startsWith(u"relative")
                                     ? QString::fromLatin1(c.recorded)
                                     : dir.path() + u'/' + QString::fromLatin1(c.recorded);
        const QString file = trashed(QStringLiteral("2024-03-05"), QStringLiteral("a.mkv"), sidecar(recorded));
        EXPECT_EQ(readTrashSidecar(file, {root()}).originalPath, c.kept ? recorded : QString()) << c.recorded;
    }
}

TEST_F(TrashListingTest, UnusableSidecarsLeaveTheOriginalUnknownAndKeepWhatWasRead) {
    const QString original = root() + QStringLiteral("/Show/a.mkv");
    // A wrong type in itemId loses only that value and keeps the original path. Another schema or
    // version is passed over without a log line, while broken JSON, a non-object or a path that is
    // not text is logged.
    const struct {
        QByteArray text;
        bool originalKnown;
        std::optional<qint64> itemId;
        bool logged;
    } cases[] = {
        {sidecar(original, ",\n  \"itemId\": 7"), true, 7, false},
        {sidecar(original, ",\n  \"itemId\": \"7\""), true, std::nullopt, true},
        {"{\"schema\": \"vlx-trash-entry\", \"version\": 2, \"originalPath\": \"" + original.toUtf8() + "\"}", false,
         std::nullopt, false},
        {"{\"schema\": \"other\", \"version\": 1, \"originalPath\": \"" + original.toUtf8() + "\"}", false,
         std::nullopt, false},
        {"{\"schema\": \"vlx-trash-entry\", \"version\": 1, \"originalPath\": 5}", false, std::nullopt, true},
        {"{\"schema\": \"vlx-trash-entry\", \"vers", false, std::nullopt, true},
        {"[1, 2]", false, std::nullopt, true},
    };
    for (const auto& c : cases) {
        const QString file = trashed(QStringLiteral("2024-03-05"), QStringLiteral("a.mkv"), c.text);
        // None of these sidecars has a deletedAt, so each entry must take its date from the file,
        // whether the sidecar was usable or not.
        setModified(file, QDateTime(QDate(2022, 6, 1), QTime(8, 0)));
        // Created anew in each round and before the read, so a message from an earlier case cannot
        // satisfy the check.
        LogCapture log;
        const TrashEntry entry = readTrashSidecar(file, {root()});
        EXPECT_EQ(entry.originalPath, c.originalKnown ? original : QString()) << c.text.constData();
        EXPECT_EQ(entry.itemId, c.itemId) << c.text.constData();
        EXPECT_EQ(entry.deletedAt, QDateTime(QDate(2022, 6, 1), QTime(8, 0))) << c.text.constData();
        EXPECT_EQ(log.contains(QStringLiteral("TrashService: bad sidecar for ") + file), c.logged)
            << c.text.constData();
    }
}

}  // namespace
}  // namespace vlx::test
