#include "app/core/json.h"
#include "app/automation/notifications/path_redaction.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

TEST(PathRedaction, TextsThatAreOnePathKeepTheirLastSegment) {
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        {"C:\\Movies\\Inception (2010).mkv", "Inception (2010).mkv"},
        {"c:/Movies/a.mkv", "a.mkv"},
        {"\\\\nas\\share\\TV\\Show\\a.mkv", "a.mkv"},
        {"/srv/tv/a.srt", "a.srt"},
        {"/home/you/My Movies/Inception (2010).mkv", "Inception (2010).mkv"},
        {"C:\\TV\\Bob's Burgers\\S01E01.mkv", "S01E01.mkv"},
        {"D:\\TV\\", "D:\\TV\\"},
        {"/srv/tv/", "/srv/tv/"},
        {"TV/Show/a.mkv", "TV/Show/a.mkv"},
        {"C:a.mkv", "C:a.mkv"},
        {"a.mkv", "a.mkv"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(redactPathText(QString::fromUtf8(c.value)), QString::fromUtf8(c.expected)) << c.value;
    }
}

TEST(PathRedaction, PathsInsideTextsLoseTheirFoldersButTheWordsStay) {
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        {"File not found: /home/you/Movies/Inception (2010).mkv", "File not found: Inception (2010).mkv"},
        {"Could not move /home/you/a.mkv to /mnt/backup/b.mkv: Permission denied",
         "Could not move a.mkv to b.mkv: Permission denied"},
        {"Can't open \"C:\\Users\\you\\TV\\a.mkv\" for reading", "Can't open \"a.mkv\" for reading"},
        {"copy to \\\\nas\\media\\TV\\a.mkv failed", "copy to a.mkv failed"},
        {"Moved 3 files (/srv/in/x.mkv)", "Moved 3 files (x.mkv)"},
        {"The folder /srv/media/ is full", "The folder media/ is full"},
        {"line one\n/srv/secret/a.mkv\nline three", "line one\na.mkv\nline three"},
        {"/srv/tv/a.mkv: Input/output error", "a.mkv: Input/output error"},
        {"Moved /srv/tv/Bob's Burgers/S01E01.mkv | done", "Moved S01E01.mkv | done"},
        {"Cannot read '/srv/tv/Bob's Burgers/a.mkv': gone", "Cannot read 'a.mkv': gone"},
        // Not paths: words with slashes, fractions, addresses, relative paths.
        {"and/or 5/10 done", "and/or 5/10 done"},
        {"see https://example.com/help/a for more", "see https://example.com/help/a for more"},
        {"ratio 1 / 2", "ratio 1 / 2"},
        {"in TV/Show/a.mkv", "in TV/Show/a.mkv"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(redactPathText(QString::fromUtf8(c.value)), QString::fromUtf8(c.expected)) << c.value;
    }
}

TEST(PathRedaction, EveryLevelIsRedactedAndKeysOrderAndOtherValuesAreKept) {
    const Json details = {
        {"zeta", "/srv/a/z.mkv"},
        {"count", 3},
        {"ok", true},
        {"none", nullptr},
        {"items", {{{"path", "C:\\x\\y.mkv"}, {"size", 10}}, {{"path", "rel/b.mkv"}}}},
        {"folders", {"/srv/tv", "\\\\nas\\share\\film"}},
        {"alpha", {{"inner", {{"deep", "/a/b/c.srt"}}}}},
    };
    const Json expected = {
        {"zeta", "z.mkv"},
        {"count", 3},
        {"ok", true},
        {"none", nullptr},
        {"items", {{{"path", "y.mkv"}, {"size", 10}}, {{"path", "rel/b.mkv"}}}},
        {"folders", {"tv", "film"}},
        {"alpha", {{"inner", {{"deep", "c.srt"}}}}},
    };
    const Json original = details;
    const Json redacted = redactDetailPaths(details);
    EXPECT_EQ(redacted.dump(), expected.dump());
    EXPECT_EQ(details, original);
}

}  // namespace
