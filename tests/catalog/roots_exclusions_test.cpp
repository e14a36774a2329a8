/*
 * Tests two lists of paths a scan leaves out, both kept as files in a temporary directory made
 * anew for each test. ScanExclusions keeps its entries through SettingsStore, and
 * ScanExclusionMatcher is built from such entries to judge paths; FileNameIgnoreStore writes a
 * JSON document of its own. Paths are compared by normalised keys, so doubled slashes and "."
 * segments do not make a second entry. To see what reached the disk, tests open a second store on
 * the same file or read the file itself. Failing storage is imitated with a symbolic link that
 * points to itself.
 */
#include "app/catalog/roots/file_name_ignore_store.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/core/settings_store.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>

namespace {

using namespace vlx;
using test::LogCapture;
using test::ManualClock;

// Members are built in the order they are declared, and each later one uses an earlier one:
// settings needs the path of dir and the address of clock, and exclusions refers to both settings
// and clock. Moving a declaration up would hand out an object that is not built yet.
class ScanExclusionsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so no test runs without a directory to write
    // in.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QTemporaryDir dir;
    ManualClock clock;
    // The list's file takes its name from this one: "settings.json" leads to
    // "settings-scan_exclusions.json", which a test below spells out. Renaming one means renaming
    // the other.
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json")), &clock};
    ScanExclusions exclusions{settings, clock};
};

TEST_F(ScanExclusionsTest, TypedTextsAreGuessedAndKeptOnce) {
    const auto downloads = exclusions.addTypedScanExclusion(QStringLiteral("  Downloads "));
    ASSERT_TRUE(downloads.has_value());
    EXPECT_EQ(downloads->value, QStringLiteral("Downloads"));
    EXPECT_EQ(downloads->kind, ScanExclusionKind::pattern);
    EXPECT_EQ(exclusionLabel(*downloads), QStringLiteral("Typed pattern"));
    EXPECT_EQ(downloads->addedAt, clock.now().toMSecsSinceEpoch());
    // An empty result means nothing was added, here because the term differs from "Downloads" only
    // in case, and next because nothing is left after trimming.
    EXPECT_FALSE(exclusions.addTypedScanExclusion(QStringLiteral("downloads")).has_value());
    EXPECT_FALSE(exclusions.addTypedScanExclusion(QStringLiteral("   ")).has_value());

    EXPECT_EQ(exclusions.addTypedScanExclusion(QStringLiteral("/media/Extras/"))->kind, ScanExclusionKind::folder);
    EXPECT_EQ(exclusions.addTypedScanExclusion(QStringLiteral("*.tmp"))->kind, ScanExclusionKind::pattern);
    // This path has no trailing slash and no wildcard, but it names a directory that exists on
    // disk. The path in the next line does not exist and has a file ending.
    EXPECT_EQ(exclusions.addTypedScanExclusion(dir.path())->kind, ScanExclusionKind::folder);
    EXPECT_EQ(exclusions.addTypedScanExclusion(QStringLiteral("/media/x/clip.mkv"))->kind, ScanExclusionKind::file);

    // A path typed in lower case and the same path from Remove and ignore share one key.
    const ScanExclusionEntry removed{QStringLiteral("/media/x/clip.mkv"), ScanExclusionKind::file,
                                     ScanExclusionSource::removeAndIgnore, 5};
    // The result has two layers: a value means the list was saved, and its content is what was
    // newly added. An empty list is therefore a success with nothing new, while a missing value is
    // a failed save. The count stays at the five typed entries.
    EXPECT_TRUE(exclusions.addScanExclusions({removed}).value().empty());
    EXPECT_EQ(exclusions.loadScanExclusions().size(), 5u);

    exclusions.removeScanExclusion(*downloads);
    EXPECT_EQ(exclusions.loadScanExclusions().size(), 4u);
}

// The list has a file of its own: changing it rewrites none of the other
// settings, and a change that cannot reach the disk is reported as not saved.
TEST_F(ScanExclusionsTest, TheListIsSavedApartAndAFailedSaveIsReported) {
    // A save that writes a new file and renames it over the old one changes the inode, so an equal
    // inode shows that the settings file was not replaced.
    const auto inodeOf = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };
    settings.setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
    // The flush puts the file on disk before its inode is taken. A write of theme_mode still
    // pending would otherwise look like one caused by the list.
    ASSERT_TRUE(settings.flush());
    const ino_t settingsFile = inodeOf(settings.filePath());
    ASSERT_TRUE(exclusions.addTypedScanExclusion(QStringLiteral("sample")).has_value());
    EXPECT_EQ(inodeOf(settings.filePath()), settingsFile);
    EXPECT_FALSE(test::readFile(settings.filePath()).contains("sample"));
    {
        // A second store has nothing in memory, so what it finds was read from disk. No flush
        // comes before it: the add itself has to have saved the list.
        SettingsStore reader(settings.filePath());
        EXPECT_EQ(ScanExclusions(reader, clock).loadScanExclusions().size(), 1u);
    }

    // The list's file stops answering (a link to itself).
    const QString listFile = dir.filePath(QStringLiteral("settings-scan_exclusions.json"));
    ASSERT_TRUE(QFile::remove(listFile));
    // A relative link is resolved from its own directory, so this one leads back to itself and
    // opening it fails. The real file is removed first because QFile::link does not replace an
    // existing one.
    ASSERT_TRUE(QFile::link(QStringLiteral("settings-scan_exclusions.json"), listFile));
    const ScanExclusionEntry removed{QStringLiteral("/tv/a.mkv"), ScanExclusionKind::file,
                                     ScanExclusionSource::removeAndIgnore, 1};
    EXPECT_FALSE(exclusions.addScanExclusions({removed}).has_value());
    EXPECT_FALSE(exclusions.removeExclusionsByKey({removed.value}, &exclusionPathKey));
}

TEST_F(ScanExclusionsTest, MatcherKeepsPathCaseButMatchesTermsInAnyCase) {
    // A term without wildcards matches as a part of the path, so "Downloads" also hits
    // "MyDOWNLOADSOld". A folder entry ends at a separator: "/tv/Show/" covers "/tv/Show/S01" but
    // not "/tv/Show Two". The "?" in "*.part?" needs a character to stand for, so "film.PART1"
    // matches and "film.part" does not.
    const auto matcher = ScanExclusionMatcher::build({
        {QStringLiteral("Downloads"), ScanExclusionKind::pattern, ScanExclusionSource::typed, 1},
        {QStringLiteral("/tv/Show/"), ScanExclusionKind::folder, ScanExclusionSource::removeAndIgnore, 1},
        {QStringLiteral("/tv/Other/e01.mkv"), ScanExclusionKind::file, ScanExclusionSource::removeAndIgnore, 1},
        {QStringLiteral("*.part?"), ScanExclusionKind::pattern, ScanExclusionSource::typed, 1},
    });
    EXPECT_TRUE(matcher.isExcluded(QStringLiteral("/tv/Downloads/x.mkv")));
    EXPECT_TRUE(matcher.isExcluded(QStringLiteral("/tv/MyDOWNLOADSOld/y.mkv")));
    EXPECT_TRUE(matcher.isExcluded(QStringLiteral("/tv/Show/S01/e01.mkv")));
    EXPECT_FALSE(matcher.isExcluded(QStringLiteral("/tv/Show Two/e.mkv")));
    EXPECT_FALSE(matcher.isExcluded(QStringLiteral("/tv/show/S01/e01.mkv")));
    EXPECT_TRUE(matcher.isExcluded(QStringLiteral("/tv//Other/./e01.mkv")));
    EXPECT_FALSE(matcher.isExcluded(QStringLiteral("/tv/Other/E01.mkv")));
    EXPECT_TRUE(matcher.isExcluded(QStringLiteral("/tv/a/film.PART1")));
    EXPECT_FALSE(matcher.isExcluded(QStringLiteral("/tv/a/film.part")));
}

struct WildcardCase {
    const char* term;
    QString path;
    bool excluded;
};

// The path is cut to 60 characters because some cases hold 5000 letters, which would flood the
// test output.
void PrintTo(const WildcardCase& c, std::ostream* out) { *out << c.term << " in " << c.path.left(60).toStdString(); }

class WildcardTerms : public ::testing::TestWithParam<WildcardCase> {};

// A typed pattern matches anywhere in the path, in any letter case; "*" and "?"
// pass over separators, "?" is one character, and a pattern that backtracks a
// lot still gets an answer.
TEST_P(WildcardTerms, MatchAnywhereInThePath) {
    const auto matcher = ScanExclusionMatcher::build(
        {{QString::fromUtf8(GetParam().term), ScanExclusionKind::pattern, ScanExclusionSource::typed, 1}});
    EXPECT_EQ(matcher.isExcluded(GetParam().path), GetParam().excluded);
}

// Long enough to expose a matcher that tries each way of sharing the letters among the stars. The
// path with no "b" is the hardest, since such a matcher could say no only after trying them all.
const QString kManyAs = QString(5000, QLatin1Char('a'));

INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardTerms,
    ::testing::Values(WildcardCase{"s?1", QStringLiteral("/tv/s/1/e.mkv"), true},
                      WildcardCase{"show*extras", QStringLiteral("/tv/Show/S01/Extras/x.mkv"), true},
                      WildcardCase{"*SAMPLE*", QStringLiteral("/tv/film-Sample.mkv"), true},
                      WildcardCase{"e0?.mkv", QStringLiteral("/tv/e01.mkv.part"), true},
                      WildcardCase{"e0?.mkv", QStringLiteral("/tv/e1.mkv"), false},
                      WildcardCase{"a?c", QStringLiteral("/x/a\U0001F600c"), true},
                      WildcardCase{"a??c", QStringLiteral("/x/a\U0001F600c"), false},
                      WildcardCase{"a.c*", QStringLiteral("/x/abc"), false},
                      WildcardCase{"*a*a*a*a*a*a*a*b", QStringLiteral("/tv/aaaaaaab") + kManyAs, true},
                      WildcardCase{"*a*a*a*a*a*a*a*b", QStringLiteral("/tv/") + kManyAs, false},
                      WildcardCase{"*a*a*a*a*a*a*a*b", QStringLiteral("/tv/") + kManyAs + QStringLiteral("b"), true}));

TEST_F(ScanExclusionsTest, StoredListIsReadLeniently) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    list.push_back({{"value", "/a/"}, {"kind", "folder"}, {"source", "removeAndIgnore"}, {"addedAt", 42}});
    list.push_back({{"value", "x"}, {"kind", "nonsense"}, {"addedAt", -5}});
    list.push_back({{"value", ""}, {"kind", "file"}});
    list.push_back("not an object");
    const auto entries = parseScanExclusionEntries(QString::fromStdString(list.dump()));
    // Of four items two remain: the one with an empty value and the one that is no object are
    // dropped. An unknown kind becomes a pattern, a missing source becomes other, and a negative
    // time becomes 0, which stands for no known date.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(toString(entries[0]), QStringLiteral("ScanExclusionEntry(Folder from Remove and ignore: /a/ @42)"));
    EXPECT_EQ(entries[1].kind, ScanExclusionKind::pattern);
    EXPECT_EQ(entries[1].source, ScanExclusionSource::other);
    EXPECT_EQ(entries[1].addedAt, 0);
    EXPECT_FALSE(exclusionAddedDate(entries[1]).has_value());
    EXPECT_EQ(parseScanExclusionEntries(scanExclusionsToJson(entries)), entries);

    LogCapture log;
    EXPECT_TRUE(parseScanExclusionEntries(QStringLiteral("{\"value\": \"x\"}")).empty());
    // Valid JSON that is not an array gives an empty list without a message; only text that cannot
    // be parsed is logged. One capture serves both checks, so the silent case has to come first.
    EXPECT_FALSE(log.contains(QStringLiteral("ScanExclusions: stored list unreadable: ")));
    EXPECT_TRUE(parseScanExclusionEntries(QStringLiteral("not json")).empty());
    EXPECT_TRUE(log.contains(QStringLiteral("ScanExclusions: stored list unreadable: ")));
}

TEST_F(ScanExclusionsTest, LegacyListsMoveIntoTheNewListOnce) {
    // The first old list holds the entries, and the other two tell which of them came from Remove
    // and ignore and of what kind. "/tv//Show/e1.mkv" and "/tv/Old/" are matched by key despite
    // their spelling, and "cache", found in neither, counts as typed. Five texts become three
    // entries, as the second "cache" and the empty one fall away.
    settings.setStringList(QStringLiteral("cvn_scan_exclusions"),
                           {QStringLiteral("/tv/Show/e1.mkv"), QStringLiteral("/tv/Old"), QStringLiteral("cache"),
                            QStringLiteral("cache"), QString()});
    settings.setStringList(QStringLiteral("cvn_scan_exclusions_files"), {QStringLiteral("/tv//Show/e1.mkv")});
    settings.setStringList(QStringLiteral("cvn_scan_exclusions_folders"), {QStringLiteral("/tv/Old/")});
    const auto entries = exclusions.loadScanExclusions();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].kind, ScanExclusionKind::file);
    EXPECT_EQ(entries[0].source, ScanExclusionSource::removeAndIgnore);
    EXPECT_EQ(entries[1].kind, ScanExclusionKind::folder);
    EXPECT_EQ(entries[1].source, ScanExclusionSource::removeAndIgnore);
    EXPECT_EQ(entries[2].source, ScanExclusionSource::typed);
    EXPECT_FALSE(settings.contains(QStringLiteral("cvn_scan_exclusions")));
    EXPECT_FALSE(settings.contains(QStringLiteral("cvn_scan_exclusions_files")));
    EXPECT_FALSE(settings.contains(QStringLiteral("cvn_scan_exclusions_folders")));
    // With the old keys gone, this load has just the new list to read, and it must give the same
    // entries in the same order.
    EXPECT_EQ(exclusions.loadScanExclusions(), entries);
}

TEST_F(ScanExclusionsTest, RemovingByKeyDropsEntriesOfAnyKind) {
    exclusions.addScanExclusions({
        {QStringLiteral("/tv/Show/"), ScanExclusionKind::folder, ScanExclusionSource::removeAndIgnore, 1},
        {QStringLiteral("/tv/a.mkv"), ScanExclusionKind::file, ScanExclusionSource::removeAndIgnore, 1},
        {QStringLiteral("/tv/b.mkv"), ScanExclusionKind::file, ScanExclusionSource::removeAndIgnore, 1},
    });
    // The key function decides what counts as equal: the path key turns "/tv//a.mkv" into
    // "/tv/a.mkv", and the folder key lets "/tv/Show" find the entry "/tv/Show/". The empty text
    // must remove nothing, which the remaining "/tv/b.mkv" confirms.
    EXPECT_TRUE(exclusions.removeExclusionsByKey({QStringLiteral("/tv//a.mkv"), QString()}, &exclusionPathKey));
    EXPECT_TRUE(exclusions.removeExclusionsByKey({QStringLiteral("/tv/Show")}, &exclusionFolderKey));
    const auto left = exclusions.loadScanExclusions();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].value, QStringLiteral("/tv/b.mkv"));
}

class FileNameIgnoreStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString file() const { return dir.filePath(QStringLiteral("filename_ignores.json")); }
    // Reads the disk and not a store, so it shows what a call has already written. It throws if
    // the file is not valid JSON, which fails the test.
    nlohmann::ordered_json document() const {
        return nlohmann::ordered_json::parse(test::readFile(file()).toStdString());
    }

    QTemporaryDir dir;
    ManualClock clock;
};

TEST_F(FileNameIgnoreStoreTest, KeepsSortedKeysAcrossRestarts) {
    FileNameIgnoreStore store(dir.path(), clock);
    // Given out of order, with a doubled slash, a "." segment and an empty path, to show that the
    // document holds sorted, normalised paths and no blank one.
    store.add({QStringLiteral("/tv/Show/S01E02.mkv"), QStringLiteral("/tv//Show/./S01E01.mkv"), QString()});
    EXPECT_EQ(document()["schema"], "vlx-filename-ignores");
    EXPECT_EQ(document()["version"], 1);
    EXPECT_EQ(document()["paths"], nlohmann::ordered_json::array({"/tv/Show/S01E01.mkv", "/tv/Show/S01E02.mkv"}));
    EXPECT_EQ(QString::fromStdString(document()["exportedAt"].get<std::string>()),
              clock.now().toUTC().toString(Qt::ISODateWithMs));

    FileNameIgnoreStore reopened(dir.path(), clock);
    EXPECT_TRUE(reopened.load().contains(FileNameIgnoreStore::pathKey(QStringLiteral("/tv/Show/S01E01.mkv"))));
    EXPECT_FALSE(reopened.load().contains(FileNameIgnoreStore::pathKey(QStringLiteral("/tv/show/s01e01.mkv"))));
    // Removing a path that is not listed leaves both entries in the document.
    reopened.remove({QStringLiteral("/tv/Show/none.mkv")});
    EXPECT_EQ(document()["paths"].size(), 2u);
}

// A document that does not answer (here a link to itself) is not a missing
// one: nothing is written over it, and it is read again once it answers.
TEST_F(FileNameIgnoreStoreTest, ADocumentThatCannotBeReadIsNotWrittenOver) {
    FileNameIgnoreStore(dir.path(), clock).add({QStringLiteral("/tv/a.mkv")});
    ASSERT_TRUE(QFile::rename(file(), file() + QStringLiteral(".real")));
    ASSERT_TRUE(QFile::link(QStringLiteral("filename_ignores.json"), file()));

    LogCapture log;
    FileNameIgnoreStore store(dir.path(), clock);
    EXPECT_TRUE(store.load().isEmpty());
    store.add({QStringLiteral("/tv/b.mkv")});
    // A save that replaces the file would have left a regular file here, so a link still in place
    // shows that add wrote nothing.
    EXPECT_TRUE(QFileInfo(file()).isSymLink());
    EXPECT_TRUE(log.contains(QStringLiteral("FileNameIgnoreStore: could not read: ")));

    // The C function is used because it replaces the link in one step; QFile::rename refuses when
    // the target exists.
    ASSERT_EQ(::rename(QFile::encodeName(file() + QStringLiteral(".real")).constData(),
                       QFile::encodeName(file()).constData()),
              0);
    // The same store object is asked again, so the failed read must not have been kept as an empty
    // list. The path "/tv/b.mkv" is absent because its add was dropped, not held back for later.
    EXPECT_EQ(store.load(), QSet<QString>{FileNameIgnoreStore::pathKey(QStringLiteral("/tv/a.mkv"))});
}

TEST_F(FileNameIgnoreStoreTest, NewerOrForeignDocumentsAreIgnoredAndReplaced) {
    test::writeFile(dir.path(), QStringLiteral("filename_ignores.json"),
                    R"({"schema": "vlx-filename-ignores", "version": 2, "paths": ["/a.mkv"]})");
    FileNameIgnoreStore store(dir.path(), clock);
    EXPECT_TRUE(store.load().isEmpty());
    // Unlike a file that cannot be read, a document of another version is written over: "/a.mkv"
    // is lost and the new document holds "/b.mkv" alone.
    store.add({QStringLiteral("/b.mkv")});
    EXPECT_EQ(document()["version"], 1);
    EXPECT_EQ(document()["paths"], nlohmann::ordered_json::array({"/b.mkv"}));

    LogCapture log;
    test::writeFile(dir.path(), QStringLiteral("filename_ignores.json"), "{broken");
    // Broken text is logged as "unreadable", a different message from the "could not read" of a
    // file that does not open.
    FileNameIgnoreStore broken(dir.path(), clock);
    EXPECT_TRUE(broken.load().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("FileNameIgnoreStore: unreadable: ")));
}

}  // namespace
