/*
 * Checks small library helpers: path keys and the root that holds a path, output names for speech
 * boost, name order, the list of background jobs and one view setting. The path helpers run as
 * parameterised suites, where each case carries a name, its input and the expected result. The job
 * and setting tests build real stores on a temporary folder, and the setting is read back through
 * a second store.
 */
#include "app/catalog/library_paths.h"
#include "app/catalog/library_view_settings.h"
#include "app/catalog/name_order.h"
#include "app/catalog/registered_background_jobs.h"
#include "app/core/background_work_gate.h"
#include "app/core/maintenance_scheduler.h"
#include "app/core/settings_store.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// Shared by two suites. The expected value is optional because an output path may not exist; a
// path key case must always give one.
struct PathCase {
    const char* name;
    QString path;
    std::optional<QString> expected;
};

// GoogleTest finds this overload through the namespace of PathCase, so it has to stay beside the
// type. Failures then print the name of the case instead of its raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class PathCompareKeys : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathCompareKeys, NormaliseInThePathsOwnStyle) {
    // Dereferences the expected value unchecked, so a case with std::nullopt must not be added to
    // this suite.
    EXPECT_EQ(pathCompareKey(GetParam().path), *GetParam().expected);
}

// The form of the path decides its style, not the system the test runs on. In the first case the
// double slash and "." vanish, "extras/.." cancels out and the last slash goes.
// "D:/Media/TV/../Films\" is read as a Windows path: it becomes lower case with backslashes, even
// where it was written with forward slashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathCompareKeys,
    ::testing::Values(PathCase{"RedundantPartsResolved", QStringLiteral("/media//TV/./Show/extras/../"),
                               QStringLiteral("/media/TV/Show")},
                      PathCase{"PosixCaseKept", QStringLiteral("/media/TV"), QStringLiteral("/media/TV")},
                      PathCase{"WindowsLowerCasedWithBackslashes", QStringLiteral("D:/Media/TV/../Films\\"),
                               QStringLiteral("d:\\media\\films")},
                      PathCase{"WindowsShareKept", QStringLiteral("\\\\NAS\\Share\\TV"),
                               QStringLiteral("\\\\nas\\share\\tv")}));

TEST(PathCompareKeys, TwoSpellingsOfOneFolderGiveOneKeyButCaseVariantsStayApartOnPosix) {
    EXPECT_EQ(pathCompareKey(QStringLiteral("/srv/in/")), pathCompareKey(QStringLiteral("/srv/x/../in")));
    EXPECT_NE(pathCompareKey(QStringLiteral("/srv/In")), pathCompareKey(QStringLiteral("/srv/in")));
    // The drive letter makes these Windows paths, so case, slash direction and the last slash make
    // no difference.
    EXPECT_EQ(pathCompareKey(QStringLiteral("D:\\In")), pathCompareKey(QStringLiteral("d:/in/")));
}

// The expected root is the text as it stands in the list of roots, not its normalised key.
struct RootCase {
    const char* name;
    QString path;
    QStringList roots;
    std::optional<QString> expected;
};

void PrintTo(const RootCase& c, std::ostream* os) {
    *os << c.name;
}

class RootsContainingPaths : public ::testing::TestWithParam<RootCase> {};

TEST_P(RootsContainingPaths, FindTheFirstRootThatIsOrHoldsThePath) {
    EXPECT_EQ(rootContainingPath(GetParam().path, GetParam().roots), GetParam().expected);
}

// The second root ends in a slash, and a match has to return it with that slash although the path
// is compared without it.
const QStringList kRoots{QStringLiteral("/media/TV"), QStringLiteral("/media/Films/")};

// A match ends at a folder boundary: "/media/TV2/x.mkv" starts with the text "/media/TV" but is
// not inside it. When roots are nested, the order of the list decides and not the depth, so
// "/media" wins over "/media/TV" if it comes first. "/" needs care as a root because it already
// ends in the separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, RootsContainingPaths,
    ::testing::Values(
        RootCase{"FileBelowARoot", QStringLiteral("/media/TV/Show/S01E01.mkv"), kRoots, QStringLiteral("/media/TV")},
        RootCase{"TheRootItself", QStringLiteral("/media/Films"), kRoots, QStringLiteral("/media/Films/")},
        RootCase{"DotPartsResolvedFirst", QStringLiteral("/media/Films/../TV/x.mkv"), kRoots,
                 QStringLiteral("/media/TV")},
        RootCase{"NamePrefixIsNotInside", QStringLiteral("/media/TV2/x.mkv"), kRoots, std::nullopt},
        RootCase{"OtherCaseIsAnotherFolder", QStringLiteral("/media/tv/x.mkv"), kRoots, std::nullopt},
        RootCase{"FirstRootWins",
                 QStringLiteral("/media/TV/x.mkv"),
                 {QStringLiteral("/media"), QStringLiteral("/media/TV")},
                 QStringLiteral("/media")},
        RootCase{
            "FileSystemRootHoldsEverything", QStringLiteral("/srv/x.mkv"), {QStringLiteral("/")}, QStringLiteral("/")},
        RootCase{"WindowsRootIgnoresCase",
                 QStringLiteral("d:/tv/Show/x.mkv"),
                 {QStringLiteral("D:\\TV")},
                 QStringLiteral("D:\\TV")},
        RootCase{"EmptyPath", QString(), kRoots, std::nullopt},
        RootCase{"NoRoots", QStringLiteral("/media/TV/x.mkv"), {}, std::nullopt}));

TEST(RootsContainingPaths, ARelativePathIsReadFromTheCurrentFolder) {
    // The expected root is the working folder of the test process, so this holds wherever the test
    // is started.
    EXPECT_EQ(rootContainingPath(QStringLiteral("Show/x.mkv"), {QDir::currentPath()}), QDir::currentPath());
}

class SpeechBoostOutputs : public ::testing::TestWithParam<PathCase> {};

TEST_P(SpeechBoostOutputs, SitBesideTheSourceWithTheMarkerBeforeTheLastExtension) {
    EXPECT_EQ(speechBoostOutputPath(GetParam().path), GetParam().expected);
}

// The marker goes before the last dot of the file name: "archive.tar.gz" becomes
// "archive.tar.speech_boost.gz". A dot in a folder name, at the start of the file name or at its
// very end does not begin an extension, and such a path gives no output.
INSTANTIATE_TEST_SUITE_P(Cases, SpeechBoostOutputs,
                         ::testing::Values(PathCase{"Film", QStringLiteral("/media/Films/film.mkv"),
                                                    QStringLiteral("/media/Films/film.speech_boost.mkv")},
                                           PathCase{"TwoExtensions", QStringLiteral("/a/archive.tar.gz"),
                                                    QStringLiteral("/a/archive.tar.speech_boost.gz")},
                                           PathCase{"WindowsFolder", QStringLiteral("D:\\TV\\clip.mp4"),
                                                    QStringLiteral("D:\\TV\\clip.speech_boost.mp4")},
                                           PathCase{"NoExtension", QStringLiteral("/a/README"), std::nullopt},
                                           PathCase{"DotInTheFolderOnly", QStringLiteral("/a.b/README"), std::nullopt},
                                           PathCase{"HiddenNameHasNoExtension", QStringLiteral("/a/.hidden"),
                                                    std::nullopt},
                                           PathCase{"TrailingDot", QStringLiteral("/a/film."), std::nullopt}));

TEST(CompareIgnoringCase, OrdersNamesAsTheirLowerCaseFormsDo) {
    EXPECT_LT(compareIgnoringCase(QStringLiteral("alpha"), QStringLiteral("Beta")), 0);
    EXPECT_GT(compareIgnoringCase(QStringLiteral("Zeta"), QStringLiteral("alpha")), 0);
    // Case is folded beyond ASCII as well, so "Ö" and "ö" are equal.
    EXPECT_EQ(compareIgnoringCase(QStringLiteral("Ölfilm"), QStringLiteral("öLFILM")), 0);
    // Compared as "b", not "B": after "_" (0x5F), where a plain comparison puts "B" (0x42) before it.
    EXPECT_GT(compareIgnoringCase(QStringLiteral("B"), QStringLiteral("_")), 0);

    QStringList names{QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("gamma"),
                      QStringLiteral("Delta")};
    // The test must be "< 0": std::sort needs a strict order, and "<= 0" would call equal names
    // smaller than each other.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return compareIgnoringCase(a, b) < 0; });
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Delta"),
                                  QStringLiteral("gamma")}));
}

// The body returns at once without a result, since the test reads definitions and has no work to
// run.
MaintenanceJob jobOf(const char* id, const char* title, std::chrono::minutes interval) {
    MaintenanceJob job;
    job.id = QString::fromLatin1(id);
    job.title = QString::fromLatin1(title);
    job.defaultInterval = interval;
    job.body = [](std::stop_token) -> std::optional<qint64> { return std::nullopt; };
    return job;
}

TEST(RegisteredBackgroundJobs, AreTheDefinitionsInRegistrationOrder) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    BackgroundWorkGate gate;
    test::ManualClock clock;
    // Declared after the settings, gate and clock it is built on, so it is destroyed before them.
    BackgroundMaintenanceScheduler scheduler(settings, gate, clock);
    EXPECT_TRUE(registeredBackgroundJobs(scheduler).empty());

    scheduler.registerMaintenanceJob(jobOf("library_rescan", "Library rescan", 60min));
    scheduler.registerMaintenanceJob(jobOf("art_cache_purge", "Artwork cache age limit", 24h));
    scheduler.registerMaintenanceJob(jobOf("local_artwork_sweep", "Local artwork sweep", 6h));
    // Registering an id again replaces its definition in its first place.
    scheduler.registerMaintenanceJob(jobOf("library_rescan", "Library rescan (every 2 h)", 120min));

    const std::vector<MaintenanceJob> jobs = registeredBackgroundJobs(scheduler);
    // Four registrations give three jobs, because one id was used twice. This has to be an ASSERT:
    // the lines below index the vector and would read past its end if it were shorter.
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0].id, QStringLiteral("library_rescan"));
    EXPECT_EQ(jobs[0].title, QStringLiteral("Library rescan (every 2 h)"));
    EXPECT_EQ(jobs[0].defaultInterval, 120min);
    EXPECT_EQ(jobs[1].id, QStringLiteral("art_cache_purge"));
    EXPECT_EQ(jobs[2].id, QStringLiteral("local_artwork_sweep"));
    EXPECT_EQ(jobs[2].title, QStringLiteral("Local artwork sweep"));
}

TEST(TvSeasonsStartCollapsed, IsOnUntilTurnedOffAndEveryChangeTellsTheSettingsListeners) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.json"));
    // Counts over both stores, so the second change brings it to 2.
    int notices = 0;
    {
        // Nothing flushes this store by hand, so the new value has to be in the file by the time
        // the block destroys it.
        SettingsStore settings(file);
        EXPECT_TRUE(tvSeasonsStartCollapsed(settings));
        // The callback runs after the value is stored and before the call returns, which is why
        // the count is already 1 on the next line.
        setTvSeasonsStartCollapsed(settings, false, [&] {
            ++notices;
            EXPECT_FALSE(tvSeasonsStartCollapsed(settings));  // listeners read the new value
        });
        EXPECT_EQ(notices, 1);
    }
    SettingsStore reopened(file);
    EXPECT_FALSE(tvSeasonsStartCollapsed(reopened));
    setTvSeasonsStartCollapsed(reopened, true, [&] { ++notices; });
    EXPECT_TRUE(tvSeasonsStartCollapsed(reopened));
    EXPECT_EQ(notices, 2);
}

}  // namespace
