/*
 * Checks the rules by which a library scan sorts, skips and matches files, most of them judged
 * from a name or path alone. Tables of cases feed value-parameterized suites, where each row runs
 * as its own test, and the ScanHelpers tests call smaller helpers directly. Paths in the tables
 * are plain text and need not exist on disk; only the fingerprint test creates real files, in a
 * temporary directory. The fixture classes hold no members, so a case depends on nothing but its
 * own row. Several rows are near misses, which fix where a rule stops matching.
 */
#include "app/catalog/scan/episode_film_writer.h"
#include "app/catalog/scan/file_indexer.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/clock.h"
#include "app/core/file_hash.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// One path and the answers four functions must give for it. The answers are kept apart because
// they can disagree: "/tv/a.ts" has the kind "video", yet it is blocked and does not count as a
// library video.
struct KindCase {
    const char* path;
    const char* kind;  // classifyFileByExtension of its extension
    bool blocked;
    bool video;
    // Empty exactly in the rows where video is true; a file that is not a library video gets a
    // kind, with LibraryFileKind::other as the fallback.
    std::optional<LibraryFileKind> nonVideo;
};

class FileKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(FileKindTest, ExtensionDecidesTheKind) {
    const KindCase& test = GetParam();
    const QString path = QString::fromUtf8(test.path);
    // The first two checks take the extracted extension and the last two take the whole path, so a
    // fault in fileExtension can fail all four or only the first pair.
    EXPECT_EQ(classifyFileByExtension(fileExtension(path)), QString::fromLatin1(test.kind));
    EXPECT_EQ(isBlockedExtension(fileExtension(path)), test.blocked);
    EXPECT_EQ(isLibraryVideoFile(path), test.video);
    EXPECT_EQ(nonVideoMediaKind(path), test.nonVideo);
}

// The upper-case .MKV and .MPG rows need a comparison that ignores case. "/x/README" and
// "/x/.hidden" both give "other": a leading dot does not start an extension. An image counts as a
// photo and audio keeps its own kind, while archives, documents and executables all end as
// LibraryFileKind::other.
INSTANTIATE_TEST_SUITE_P(Names, FileKindTest,
                         ::testing::Values(KindCase{"/tv/Show.S01E01.MKV", "video", false, true, std::nullopt},
                                           KindCase{"/tv/clip.MPG", "video", false, true, std::nullopt},
                                           KindCase{"/tv/a.ts", "video", true, false, LibraryFileKind::other},
                                           KindCase{"/x/x.tar.gz", "archive", true, false, LibraryFileKind::other},
                                           KindCase{"/x/README", "other", false, false, LibraryFileKind::other},
                                           KindCase{"/x/.hidden", "other", false, false, LibraryFileKind::other},
                                           KindCase{"/x/logo.svg", "image", false, false, LibraryFileKind::photo},
                                           KindCase{"/x/raw.cr2", "image", false, false, LibraryFileKind::photo},
                                           KindCase{"/x/song.mka", "audio", false, false, LibraryFileKind::audio},
                                           KindCase{"/x/manual.pdf", "document", false, false, LibraryFileKind::other},
                                           KindCase{"/x/setup.exe", "executable", true, false,
                                                    LibraryFileKind::other}));

// Used by two suites: the first reads path as a complete path, the second as one relative to its
// root.
struct SkipCase {
    const char* path;
    bool skipped;
};

class SkipRuleTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(SkipRuleTest, SkipPatterns) {
    EXPECT_EQ(isScannerSkippedPath(QString::fromUtf8(GetParam().path)), GetParam().skipped);
}

// Folder names match as whole segments in any case, so "/media/BOOT/clip.mp4" is skipped while
// "Bootleg" and "Windows Backup" are not. The last segment is judged as a file name, which is why
// "/media/Windows" is kept. Backslashes separate segments too. The temporary-name patterns are
// tight: "_transcoding (2)" matches but "_transcoding_notes" does not, ".vlx-partial-" must open
// the name, and ".vlxcase" without a number and .tmp is an ordinary name.
INSTANTIATE_TEST_SUITE_P(
    Paths, SkipRuleTest,
    ::testing::Values(SkipCase{"D:\\Media\\Windows\\clip.mp4", true}, SkipCase{"d:/tv/.git/x.mkv", true},
                      SkipCase{"/media/tv/Show/Recovery/e01.mkv", true},
                      SkipCase{"/media/Windows Backup/clip.mp4", false}, SkipCase{"/media/Bootleg/clip.mp4", false},
                      SkipCase{"/media/BOOT/clip.mp4", true}, SkipCase{"/tv/Show/._S01E01.mkv", true},
                      SkipCase{"/tv/Show/thumbs.db", true}, SkipCase{"/films/Movie_transcoding (2).mkv", true},
                      SkipCase{"/films/Movie_transcoding_notes.txt", false},
                      SkipCase{"/home/me/AppData/Videos/clip.mkv", true}, SkipCase{"/media/Windows", false},
                      SkipCase{"/tv/Show/_originals/e1.mkv", true}, SkipCase{"/tv/Show/myoriginals/e1.mkv", false},
                      SkipCase{"/tv/Show/.vlx-partial-9f3c0a", true}, SkipCase{"/tv/Show/a.vlx-partial-1.mkv", false},
                      SkipCase{"/tv/Show/Show.S01E01.mkv.vlxcase1765900000000000.tmp", true},
                      SkipCase{"/tv/Show/.vlxcase-1765900000000000.tmp", true},
                      SkipCase{"/tv/Show/Show.vlxcase.mkv", false}));

// The walk applies the rule folder by folder and then by name; both halves
// together say what the whole rule says of a path below the root.
class SkipRuleHalvesTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(SkipRuleHalvesTest, FolderAndNameGiveTheWholeRule) {
    // The root has a dot folder in its own path, yet the row "Show.S01E01.mkv" expects no skip.
    // Segments of the root must not count, or a library placed below such a folder would come out
    // empty.
    const QString root = QStringLiteral("/media/.cache/lib");
    const QString path = root + QLatin1Char('/') + QString::fromUtf8(GetParam().path);
    // Cuts at the last forward slash only, so a name may still hold backslashes.
    // "Films/a\.git\clip.mp4" gives the folder "/media/.cache/lib/Films" and the name
    // "a\.git\clip.mp4", and the name half has to find ".git" by itself. A row without a slash
    // makes the folder equal to the root.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    const bool halves =
        isScannerSkippedFolderBelow(root, path.left(cut)) || isScannerSkippedFileName(path.mid(cut + 1));
    EXPECT_EQ(halves, GetParam().skipped);
}

// The backslash rows test the name half: "a\b\clip.mp4" is kept, while "x\._clip.mp4" is skipped
// for its last piece. "_.DS_Store" is kept because the junk name must match in full, and
// ".vlx-partialx.mkv" is kept because the hyphen after "partial" is missing. Upper-case
// "VLXCASE17" shows that the marker ignores case.
INSTANTIATE_TEST_SUITE_P(
    BelowARoot, SkipRuleHalvesTest,
    ::testing::Values(SkipCase{"Show.S01E01.mkv", false}, SkipCase{".git/objects/x.mkv", true},
                      SkipCase{"TV/Show/_originals/e1.mkv", true}, SkipCase{"TV/Show/._S01E01.mkv", true},
                      SkipCase{"TV/Show/Thumbs.db", true}, SkipCase{"Films/Movie_transcoding (2).mkv", true},
                      SkipCase{"Films/Windows Backup/clip.mp4", false}, SkipCase{"Films/a\\.git\\clip.mp4", true},
                      SkipCase{"Films/a\\b\\clip.mp4", false}, SkipCase{"Films/x\\._clip.mp4", true},
                      SkipCase{"TV/DESKTOP.INI", true}, SkipCase{"Films/Clip_TRANSCODING (12).MKV", true},
                      SkipCase{"Films/clip_transcoding_notes.txt", false}, SkipCase{"TV/_.DS_Store", false},
                      SkipCase{"TV/Show/.vlx-partial-9f3c0a", true}, SkipCase{"TV/.vlx-partialx.mkv", false},
                      SkipCase{"TV/Show/e1.mkv.vlxcase1765900000000000.tmp", true},
                      SkipCase{"TV/Show/.vlxcase-42.tmp", true}, SkipCase{"TV/Show/e1.mkv.VLXCASE17.tmp", true},
                      SkipCase{"TV/Show/a.vlxcase1.mkv", false}));

struct CameraCase {
    const char* name;
    bool camera;
};

class CameraNameTest : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraNameTest, PhoneAndCameraNames) {
    EXPECT_EQ(isCameraNamed(QString::fromUtf8(GetParam().name)), GetParam().camera);
}

// An episode marker outweighs a camera prefix: "VID_20230101_S01E02.mp4" is not a camera name
// although it starts like one. A bare run of ten digits is enough, but a year inside a title, as
// in "Heat.1995.mkv", is not.
INSTANTIATE_TEST_SUITE_P(Names, CameraNameTest,
                         ::testing::Values(CameraCase{"PXL_20230101_120000.mp4", true},
                                           CameraCase{"VID_20230101_S01E02.mp4", false},
                                           CameraCase{"20230101_120000.mp4", true}, CameraCase{"GOPR0042.MP4", true},
                                           CameraCase{"Heat.1995.mkv", false}, CameraCase{"1234567890.mov", true}));

// The entry type is part of the case because a fitting name is not enough: the folder "Subs.srt"
// and the link "link.smi" are both refused.
struct SubtitleCase {
    const char* name;
    FsEntryType type;
    bool subtitle;
};

class SubtitleFileTest : public ::testing::TestWithParam<SubtitleCase> {};

TEST_P(SubtitleFileTest, ExtensionOfAFileInAnyCase) {
    EXPECT_EQ(isSubtitleFile(FsEntry{QString::fromUtf8(GetParam().name), GetParam().type}), GetParam().subtitle);
}

INSTANTIATE_TEST_SUITE_P(Names, SubtitleFileTest,
                         ::testing::Values(SubtitleCase{"Show.S01E01.en.srt", FsEntryType::file, true},
                                           SubtitleCase{"SHOW.S01E01.ASS", FsEntryType::file, true},
                                           SubtitleCase{"a\\b.Vtt", FsEntryType::file, true},
                                           SubtitleCase{"notes.srt.txt", FsEntryType::file, false},
                                           SubtitleCase{".srt", FsEntryType::file, false},
                                           SubtitleCase{"a\\.sub", FsEntryType::file, false},
                                           SubtitleCase{"film.\u017frt", FsEntryType::file, false},
                                           SubtitleCase{"Subs.srt", FsEntryType::folder, false},
                                           SubtitleCase{"link.smi", FsEntryType::link, false}));

// The first sidecar is what the library shows as the video's subtitle: a full
// track wins over a forced one whatever their names sort as.
TEST(SubtitleSidecars, AFullTrackComesBeforeAForcedOneAndOthersAreLeftOut) {
    // The forced track is listed first, so keeping the listing order would fail. "Film 2.en.srt"
    // shares the beginning "Film" but belongs to another video, so a bare prefix test would
    // wrongly take it.
    const ListedFolder folder{QStringLiteral("/films"),
                              {FsEntry{QStringLiteral("Film.de.forced.srt"), FsEntryType::file},
                               FsEntry{QStringLiteral("Film.en.srt"), FsEntryType::file},
                               FsEntry{QStringLiteral("Film.srt"), FsEntryType::file},
                               FsEntry{QStringLiteral("Film 2.en.srt"), FsEntryType::file},
                               FsEntry{QStringLiteral("Film.mkv"), FsEntryType::file}}};
    QStringList read;
    for (const SubtitleSidecar& sidecar : subtitleSidecarsIn(folder, QStringLiteral("Film.mkv"))) {
        // Flattens each sidecar into one string so that a single list comparison covers order,
        // language and the forced flag. "-" stands for no language, and the forced text brings its
        // own leading blank, hence no blank between %2 and %3.
        read << QStringLiteral("%1 %2%3").arg(sidecar.path, sidecar.language.value_or(QStringLiteral("-")),
                                              sidecar.forced ? QStringLiteral(" forced") : QString());
    }
    EXPECT_EQ(read, (QStringList{QStringLiteral("/films/Film.en.srt en"), QStringLiteral("/films/Film.srt -"),
                                 QStringLiteral("/films/Film.de.forced.srt de forced")}));
}

// The answer is a "may": true means that the text of the path contains one of the names, not that
// a folder is called exactly that.
struct KeptFolderCase {
    const char* path;
    bool mayLie;
};

class KeptFolderPathTest : public ::testing::TestWithParam<KeptFolderCase> {};

TEST_P(KeptFolderPathTest, NamesAnywhereInThePathInAnyCase) {
    EXPECT_EQ(mayLieInKeptFolder(QString::fromUtf8(GetParam().path)), GetParam().mayLie);
}

// "/m/my_originals/b.mkv" and "/m/x.vlx_trashy/d.mkv" are true because the match can start and end
// in the middle of a segment. The last four rows end partway through a name, or right after its
// first character, so a search must cope with the path running out there.
INSTANTIATE_TEST_SUITE_P(
    Paths, KeptFolderPathTest,
    ::testing::Values(KeptFolderCase{"/m/TV/_originals/a.mkv", true}, KeptFolderCase{"/m/TV/_ORIGINALS/a.mkv", true},
                      KeptFolderCase{"/m/.Vlx-Trash/a.mkv", true}, KeptFolderCase{"/m/.vlx_trash", true},
                      KeptFolderCase{"/m/x.vlx_trashy/d.mkv", true}, KeptFolderCase{"/m/my_originals/b.mkv", true},
                      KeptFolderCase{"/tmp/qt_temp/Show.S01E01.mkv", false}, KeptFolderCase{"/m/_origin", false},
                      KeptFolderCase{"/m/.vlx", false}, KeptFolderCase{"/m/a_", false},
                      KeptFolderCase{"/m/a.", false}));

TEST(ScanHelpers, SmallPathAndNameRules) {
    // A trailing separator leaves an empty last segment instead of falling back to "Show".
    // QString() compares equal to any empty string, so this does not tell null from empty.
    EXPECT_EQ(lastSegmentOfPath(QStringLiteral("C:\\TV\\Show\\")), QString());
    EXPECT_EQ(lastSegmentOfPath(QStringLiteral("Show/S01")), QStringLiteral("S01"));
    EXPECT_TRUE(isJunkEntryName(QStringLiteral(".cache")));
    EXPECT_TRUE(isJunkEntryName(QStringLiteral("$Recycle.Bin")));
    EXPECT_TRUE(isJunkEntryName(QStringLiteral("_Originals")));
    EXPECT_FALSE(isJunkEntryName(QStringLiteral("originals")));
    // The path is cleaned before the separator is added: "/m/TV/./Show/.." becomes "/m/TV" and
    // then "/m/TV/".
    EXPECT_EQ(ensureTrailingSeparator(QStringLiteral("/m/TV/./Show/..")), QStringLiteral("/m/TV/"));
    // Inside is strict and case-sensitive: the folder is not inside itself, and the match must end
    // at a separator, or "/m/TV Archive" would count as part of "/m/TV".
    EXPECT_TRUE(isInsideFolder(QStringLiteral("/m/TV/a.mkv"), QStringLiteral("/m/TV")));
    EXPECT_FALSE(isInsideFolder(QStringLiteral("/m/TV"), QStringLiteral("/m/TV")));
    EXPECT_FALSE(isInsideFolder(QStringLiteral("/m/tv/a.mkv"), QStringLiteral("/m/TV")));
    EXPECT_FALSE(isInsideFolder(QStringLiteral("/m/TV Archive/a.mkv"), QStringLiteral("/m/TV")));
    EXPECT_EQ(resolutionFromName(QStringLiteral("Some.Film.2160p.mkv")), QStringLiteral("4K"));
    // The text "4K" is matched anywhere in the name, here across "4" and "Kids", without needing a
    // word boundary.
    EXPECT_EQ(resolutionFromName(QStringLiteral("Kids4Kids.mkv")), QStringLiteral("4K"));
    EXPECT_EQ(resolutionFromName(QStringLiteral("Plain.mkv")), std::nullopt);
    // Trims, drops the episode part together with its dash and lower-cases the rest, which gives a
    // form that can be compared between names.
    EXPECT_EQ(stripEpisodeSuffix(QStringLiteral("  The Fox Den – E12 ")), QStringLiteral("the fox den"));
    EXPECT_EQ(stripEpisodeSuffix(QStringLiteral("   ")), QString());
    EXPECT_TRUE(pathHasSeasonFolder(QStringLiteral("/tv/Show/Season 01/e.mkv")));
    EXPECT_TRUE(pathHasSeasonFolder(QStringLiteral("/tv/Show/Seasons 1-3/e.mkv")));
    EXPECT_FALSE(pathHasSeasonFolder(QStringLiteral("/tv/Show/Seasonal/e.mkv")));
    EXPECT_TRUE(pathHasFilmFolder(QStringLiteral("/x/Movies/Heat.mkv")));
}

TEST(ScanHelpers, UnchangedAllowsLessThanTwoSecondsOfDateDrift) {
    const QDateTime stored = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    ExistingRowSnapshot snapshot;
    snapshot.fileSize = 10;
    snapshot.fileModifiedAt = stored;
    // A drift of 1500 ms passes, while exactly 2000 ms fails, here backwards in time, so the limit
    // is exclusive and applies to the absolute difference.
    EXPECT_TRUE(isUnchangedSinceIndexed(snapshot, FileFacts{10, stored.addMSecs(1500), std::nullopt, std::nullopt}));
    EXPECT_FALSE(isUnchangedSinceIndexed(snapshot, FileFacts{10, stored.addMSecs(-2000), std::nullopt, std::nullopt}));
    EXPECT_FALSE(isUnchangedSinceIndexed(snapshot, FileFacts{11, stored, std::nullopt, std::nullopt}));
    // With no stored date there is nothing to compare, and the equal size alone makes the row
    // count as unchanged.
    snapshot.fileModifiedAt.reset();
    EXPECT_TRUE(isUnchangedSinceIndexed(snapshot, FileFacts{10, stored, std::nullopt, std::nullopt}));
}

TEST(ScanHelpers, OneReadOfANewFileGivesWhatItsFactsAndFingerprintGiveApart) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clip.mkv"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("0123456789abcdef");
    // QFile buffers its writes, so the file has to be closed before its size and contents are read
    // back by path.
    out.close();
    const QString link = dir.filePath(QStringLiteral("link.mkv"));
    ASSERT_TRUE(QFile::link(file, link));
    const ScanFileSystem& local = localFileSystem();
    const SystemClock& clock = SystemClock::instance();
    // The second round goes through the link. The combined read must treat it just as the separate
    // calls do, or the same file would get different facts depending on the route.
    for (const QString& path : {file, link}) {
        const std::optional<FactsAndFingerprint> read = local.factsAndFingerprint(path, clock);
        const std::optional<FileFacts> facts = local.fileFacts(path);
        // ASSERT leaves the test at once, which keeps the dereferences below from touching an
        // empty optional. The path is added to each message because both rounds share these lines.
        ASSERT_TRUE(read && facts) << path.toStdString();
        EXPECT_EQ(read->facts.size, facts->size) << path.toStdString();
        EXPECT_EQ(read->facts.modified, facts->modified) << path.toStdString();
        EXPECT_EQ(read->facts.created, facts->created) << path.toStdString();
        ASSERT_TRUE(read->facts.identity && facts->identity) << path.toStdString();
        EXPECT_EQ(read->facts.identity->identity, facts->identity->identity) << path.toStdString();
        EXPECT_EQ(read->facts.identity->linkCount, facts->identity->linkCount) << path.toStdString();
        EXPECT_EQ(read->fingerprint, computeFileHash(path)) << path.toStdString();
    }
    EXPECT_FALSE(local.factsAndFingerprint(dir.filePath(QStringLiteral("gone.mkv")), clock));
}

TEST(ScanHelpers, CanonicalShowNameByFolderThenByName) {
    // The second series has no folder, so only its name can match; an empty folder must not be
    // taken as the start of every path.
    const std::vector<IndexedSeriesName> series{{QStringLiteral("The Fox Den"), QStringLiteral("/TV/Fox")},
                                                {QStringLiteral("Heat Wave"), QString()}};
    // The folder decides although the name "anything" fits no series, and "/TV/Fox" matches
    // "/tv/fox" regardless of case, unlike isInsideFolder.
    EXPECT_EQ(findCanonicalShowName(QStringLiteral("anything"), QStringLiteral("/tv/fox/S01/e.mkv"), series),
              QStringLiteral("The Fox Den"));
    // The episode suffix and the case are ignored in the comparison, but the result is the stored
    // spelling "Heat Wave".
    EXPECT_EQ(findCanonicalShowName(QStringLiteral("heat wave - E03"), QStringLiteral("/x/e.mkv"), series),
              QStringLiteral("Heat Wave"));
    EXPECT_EQ(findCanonicalShowName(QStringLiteral("Unrelated"), QStringLiteral("/x/e.mkv"), series), std::nullopt);
    EXPECT_EQ(findCanonicalShowName(QStringLiteral("Heat Wave"), QStringLiteral("/x/e.mkv"), {}), std::nullopt);
}

TEST(ScanHelpers, ProtectedAndRejectedPaths) {
    // A value is the reason for refusal, so no value means the folder is not protected. Folders
    // below a protected one are covered as well, but "/etcetera" only shares its first letters
    // with "/etc" and is left alone.
    EXPECT_TRUE(protectedFolderReason(QStringLiteral("/etc")).has_value());
    EXPECT_TRUE(protectedFolderReason(QStringLiteral("/usr/share/videos")).has_value());
    EXPECT_FALSE(protectedFolderReason(QStringLiteral("/run/media/me/Drive/TV")).has_value());
    EXPECT_FALSE(protectedFolderReason(QStringLiteral("/home/me/Videos")).has_value());
    EXPECT_FALSE(protectedFolderReason(QStringLiteral("/etcetera")).has_value());
    EXPECT_EQ(rejectPathReason(QStringLiteral("/a/../b.mkv")),
              QStringLiteral("Path contains a directory traversal sequence (../)."));
    EXPECT_EQ(rejectPathReason(QStringLiteral("/a/b.exe")),
              QStringLiteral("File type \".exe\" is not permitted for import."));
    EXPECT_TRUE(isSafeVideoPath(QStringLiteral("/a/b.mkv")));
    // This list is narrower than that of isLibraryVideoFile, which accepts .mpg in the table
    // above. The next line shows that ".tmp." inside a name is refused even when the final
    // extension is fine.
    EXPECT_FALSE(isSafeVideoPath(QStringLiteral("/a/b.mpg")));
    EXPECT_FALSE(isSafeVideoPath(QStringLiteral("/a/b.mkv.tmp.mkv")));
    PathAccessGuard guard;
    // Here a value means access is granted, the reverse of the reason functions above. A guard
    // without allowed folders grants nothing, so the folders must be set first.
    EXPECT_FALSE(guard.checkPathAccess(QStringLiteral("/anywhere")).has_value());
    guard.setAllowedFolders({QStringLiteral("/m/TV")});
    EXPECT_TRUE(guard.checkPathAccess(QStringLiteral("/m/TV/Show")).has_value());
    EXPECT_FALSE(guard.checkPathAccess(QStringLiteral("/m/TV Archive")).has_value());
    EXPECT_FALSE(guard.checkPathAccess(QStringLiteral("/m/tv")).has_value());
}

}  // namespace
}  // namespace vlx
