// How the show grouping names and splits folders that the review list meets:
// season markers cut from folder names, majorities, splits with a guessed
// rest, folders of one show joined by its TheTVDB id.
#include "app/browse/tvshows/show_grouping.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Each row is input and expectation at once: the first three fields go to resolveShowGroups, the
// last two are compared with its result.
struct GroupedFile {
    QString path;
    QString name;
    std::optional<qint64> tvdb = std::nullopt;
    QString key;   // the group key expected
    QString show;  // the name of that key
};

struct GroupingCase {
    const char* what;
    std::vector<GroupedFile> files;
    // The keys expected in folderNamedKeys, meaning those whose name was taken from a folder and
    // not from the files.
    QSet<QString> guessed;
};

TEST(ShowGroupingFoldersTest, FoldersAreNamedSplitAndJoinedAsTheirFilesSay) {
    // Keys ignore case, punctuation and a leading "The", so "The Office (US)" becomes officeus. In
    // Downloads, A is on three files and B on two, so both split off, while C on one file, the
    // empty name and UNGROUPED stay with the folder. The nameless file in /b/LOST still reaches
    // tvdb:123, because its folder name compares equal to the Lost group that has the id. Beta
    // wins over alpha because an upper-case B has a smaller code unit than a lower-case a.
    const GroupingCase cases[] = {
        {"a season folder whose files all name the show",
         {{u"/tv/Breaking Bad Season 2/a.mkv"_s, u"Breaking Bad"_s, std::nullopt, u"name:breakingbad"_s,
           u"Breaking Bad"_s},
          {u"/tv/Breaking Bad Season 2/b.mkv"_s, u"Breaking Bad"_s, std::nullopt, u"name:breakingbad"_s,
           u"Breaking Bad"_s}},
         {}},
        {"season markers are cut from folder names",
         {{u"/tv/The Office (US) S01/a.mkv"_s, u""_s, std::nullopt, u"name:officeus"_s, u"The Office (US)"_s},
          {u"/tv/Lost_Series.3/b.mkv"_s, u""_s, std::nullopt, u"name:lost"_s, u"Lost"_s},
          {u"/tv/Fargo - season 04/c.mkv"_s, u""_s, std::nullopt, u"name:fargo"_s, u"Fargo"_s}},
         {u"name:officeus"_s, u"name:lost"_s, u"name:fargo"_s}},
        {"one name on three of four named files names the whole folder",
         {{u"/in/Box/1.mkv"_s, u"A"_s, std::nullopt, u"name:a"_s, u"A"_s},
          {u"/in/Box/2.mkv"_s, u"A"_s, std::nullopt, u"name:a"_s, u"A"_s},
          {u"/in/Box/3.mkv"_s, u"A"_s, std::nullopt, u"name:a"_s, u"A"_s},
          {u"/in/Box/4.mkv"_s, u"B"_s, std::nullopt, u"name:a"_s, u"A"_s}},
         {}},
        {"two names of two or more files split the folder; the rest keeps the folder's name",
         {{u"/in/Downloads/1.mkv"_s, u"A"_s, std::nullopt, u"name:a"_s, u"A"_s},
          {u"/in/Downloads/2.mkv"_s, u"A"_s, std::nullopt, u"name:a"_s, u"A"_s},
          {u"/in/Downloads/3.mkv"_s, u"A"_s, std::nullopt, u"name:a"_s, u"A"_s},
          {u"/in/Downloads/4.mkv"_s, u"B"_s, std::nullopt, u"name:b"_s, u"B"_s},
          {u"/in/Downloads/5.mkv"_s, u"B"_s, std::nullopt, u"name:b"_s, u"B"_s},
          {u"/in/Downloads/6.mkv"_s, u"C"_s, std::nullopt, u"name:downloads"_s, u"Downloads"_s},
          {u"/in/Downloads/7.mkv"_s, u""_s, std::nullopt, u"name:downloads"_s, u"Downloads"_s},
          {u"/in/Downloads/8.mkv"_s, u"UNGROUPED"_s, std::nullopt, u"name:downloads"_s, u"Downloads"_s}},
         {u"name:downloads"_s}},
        {"two folders of one show, one with ids, share the id's key",
         {{u"/a/Lost/1.mkv"_s, u"Lost"_s, 123, u"tvdb:123"_s, u"Lost"_s},
          {u"/a/Lost/2.mkv"_s, u"Lost"_s, 123, u"tvdb:123"_s, u"Lost"_s},
          {u"/b/LOST/3.mkv"_s, u""_s, std::nullopt, u"tvdb:123"_s, u"Lost"_s}},
         {}},
        {"two folder names of equal weight under one key: the smaller in code-unit order",
         {{u"/a/alpha/1.mkv"_s, u""_s, 7, u"tvdb:7"_s, u"Beta"_s},
          {u"/b/Beta/2.mkv"_s, u""_s, 7, u"tvdb:7"_s, u"Beta"_s}},
         {u"tvdb:7"_s}},
        {"a guessed group and a named one under one key are not guessed",
         {{u"/a/Dark/1.mkv"_s, u"Dark"_s, std::nullopt, u"name:dark"_s, u"Dark"_s},
          {u"/b/Dark/2.mkv"_s, u""_s, std::nullopt, u"name:dark"_s, u"Dark"_s}},
         {}},
    };
    for (const GroupingCase& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<ShowGroupInput> inputs;
        for (const GroupedFile& file : test.files) inputs.push_back({file.path, file.name, file.tvdb});
        const ShowGroups groups = resolveShowGroups(inputs);
        for (const GroupedFile& file : test.files) {
            // QHash::value gives an empty string for a path that has no entry, so a file left out
            // of the groups fails here instead of passing unnoticed.
            EXPECT_EQ(groups.keyOfPath.value(file.path), file.key) << file.path.toStdString();
            EXPECT_EQ(groups.nameOfKey.value(file.key), file.show) << file.path.toStdString();
        }
        // The whole set is compared, so a key wrongly marked as guessed fails just like one left
        // out. That matters for Dark, where one group is named by its file and the other by its
        // folder: sharing name:dark has to clear the mark.
        EXPECT_EQ(groups.folderNamedKeys, test.guessed);
    }
}

}  // namespace
}  // namespace vlx
