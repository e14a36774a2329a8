/*
 * Checks which subtitle files are taken to belong to a video, judged by their names alone. The
 * folder tests create real files in a temporary folder and compare a sorted text form of what
 * listSidecarsSync finds, so the order in which the folder is read does not matter. The table
 * tests hand chooseSweepSubtitle a video name and a plain list of names, touch no disk, and expect
 * one pick or none.
 */
#include "app/subtitles/files/sidecar_discovery.h"

#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

class SidecarFinders : public ::testing::Test {
protected:
    QString put(const QString& name, const QByteArray& content = "1\n") { return writeFile(dir.path(), name, content); }
    QString video(const QString& name) { return dir.filePath(name); }

    QStringList listed(const QString& videoName) {
        QStringList read;
        for (const FoundSidecar& sidecar : listSidecarsSync(video(videoName))) {
            // A dash stands for a missing language, so "Show.srt -" differs from a file whose
            // language was found.
            read << QStringLiteral("%1 %2").arg(QFileInfo(sidecar.path).fileName(),
                                                sidecar.language.value_or(QStringLiteral("-")));
        }
        read.sort();
        return read;
    }

    // GoogleTest builds a new fixture object for each test, so no test sees files that another one
    // made.
    QTemporaryDir dir;
};

TEST_F(SidecarFinders, TheLanguageIsTheFirstPartThatIsNoTagOrNumber) {
    for (const char* name : {"Show.mkv", "Show.srt", "Show.en.srt", "Show.2.fr.srt", "Show.English.en.srt",
                             "Show.Extended.txt", "Other.en.srt"}) {
        put(QString::fromLatin1(name));
    }
    // A folder with a fitting name must stay out of the result, so no "de" entry is expected
    // below.
    QDir(dir.path()).mkdir(QStringLiteral("Show.de.srt"));
    // The sort compares character codes, which puts "English" before "en". Show.Extended.txt and
    // Other.en.srt are absent: one has no fitting extension, the other a different stem.
    EXPECT_EQ(listed(QStringLiteral("Show.mkv")),
              (QStringList{QStringLiteral("Show.2.fr.srt fr"), QStringLiteral("Show.English.en.srt en"),
                           QStringLiteral("Show.en.srt en"), QStringLiteral("Show.srt -")}));
}

TEST_F(SidecarFinders, LetterCaseCountsOnlyWhenAnotherVideoHasTheExactName) {
    put(QStringLiteral("Show.mkv"));
    put(QStringLiteral("SHOW.EN.SRT"));
    EXPECT_EQ(listed(QStringLiteral("Show.mkv")), QStringList{QStringLiteral("SHOW.EN.SRT en")});

    // From here on SHOW.mkv has the exact stem of the subtitle, so Show.mkv loses the match it had
    // while it was alone. The file system must keep the two names apart.
    put(QStringLiteral("SHOW.mkv"));
    EXPECT_TRUE(listed(QStringLiteral("Show.mkv")).isEmpty());
    EXPECT_EQ(listed(QStringLiteral("SHOW.mkv")), QStringList{QStringLiteral("SHOW.EN.SRT en")});
}

TEST_F(SidecarFinders, AMissingFolderGivesNothing) {
    EXPECT_TRUE(listSidecarsSync(dir.filePath(QStringLiteral("gone/Show.mkv"))).empty());
}

struct ChoiceCase {
    const char* video;
    std::vector<const char*> names;
    const char* chosen;    // nullptr: nothing
    const char* language;  // nullptr: none
};

class SweepChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Each rule only breaks ties left by the one before: Show.srt beats Show.en.srt, a name with a
// language beats Show.forced.srt, en.2 beats en.3, and Show.a.srt beats Show.b.srt.
TEST_P(SweepChoice, PicksByExactNameThenLanguageThenCopyNumberThenName) {
    const ChoiceCase& item = GetParam();
    QStringList names;
    for (const char* name : item.names) names << QString::fromUtf8(name);
    const auto chosen = chooseSweepSubtitle(QString::fromUtf8(item.video), names);
    if (!item.chosen) {
        // GoogleTest evaluates the streamed text only when the check fails, so an empty result is
        // not dereferenced here.
        EXPECT_FALSE(chosen.has_value()) << chosen->fileName.toStdString();
        return;
    }
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->fileName, QString::fromUtf8(item.chosen));
    EXPECT_EQ(chosen->language, item.language ? std::optional(QString::fromUtf8(item.language)) : std::nullopt);
}

// Less obvious cases: show.srt is refused for its letter case while SHOW.FR.SRT is taken, until
// SHOW.mkv is in the list. Show.Extended.mkv claims Show.Extended.en.srt for itself. A lone sdh is
// reported as the language, but en wins when both are there. Show.en-US.srt is picked without a
// language, and .smi and .txt are not picked.
INSTANTIATE_TEST_SUITE_P(
    Folders, SweepChoice,
    ::testing::Values(ChoiceCase{"Show.mkv", {"Show.en.srt", "Show.srt", "Show.mkv"}, "Show.srt", nullptr},
                      ChoiceCase{"Show.mkv", {"Show.forced.srt", "Show.2.en.srt", "Show.en.srt"}, "Show.en.srt", "en"},
                      ChoiceCase{"Show.mkv", {"Show.forced.srt", "Show.2.en.srt"}, "Show.2.en.srt", "en"},
                      ChoiceCase{"Show.mkv", {"Show.en.3.srt", "Show.en.2.srt"}, "Show.en.2.srt", "en"},
                      ChoiceCase{"Show.mkv", {"Show.b.srt", "Show.a.srt"}, "Show.a.srt", nullptr},
                      ChoiceCase{"Show.mkv", {"show.srt"}, nullptr, nullptr},
                      ChoiceCase{"Show.mkv", {"Show.Extended.mkv", "Show.Extended.en.srt"}, nullptr, nullptr},
                      ChoiceCase{"Show.mkv", {"Show.sdh.srt"}, "Show.sdh.srt", "sdh"},
                      ChoiceCase{"Show.mkv", {"Show.en.sdh.forced.srt"}, "Show.en.sdh.forced.srt", "en"},
                      ChoiceCase{"Show.mkv", {"Show.en-US.srt"}, "Show.en-US.srt", nullptr},
                      ChoiceCase{"Show.mkv", {"Show.en.smi", "Show.en.txt"}, nullptr, nullptr},
                      ChoiceCase{"Show.mkv", {"SHOW.FR.SRT"}, "SHOW.FR.SRT", "fr"},
                      ChoiceCase{"Show.mkv", {"SHOW.mkv", "SHOW.FR.SRT"}, nullptr, nullptr}));

}  // namespace
}  // namespace vlx::test
