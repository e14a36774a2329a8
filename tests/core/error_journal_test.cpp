/*
 * Checks the error journal, which keeps errors as a JSON array stored as one string in a settings
 * store and parses it back on reading. Most tests use a journal over a store in a temporary
 * folder, with a manual clock that makes time stamps exact. One test covers the process-wide
 * functions, which go through the shared store, and a table covers the cleaning that takes paths
 * and secrets out of messages.
 */
#include "app/core/error_journal.h"
#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using vlx::ErrorJournal;
using vlx::ErrorJournalEntry;
using vlx::SettingsStore;

using vlx::test::str;
const QString kKey = QLatin1String(vlx::kErrorJournalKey);

class ErrorJournalTest : public ::testing::Test {
protected:
    // The order of these members matters: the store needs the folder and the clock, and the
    // journal needs the store and the clock.
    QTemporaryDir dir;
    vlx::test::ManualClock clock;
    SettingsStore store{dir.filePath(QStringLiteral("settings.json")), &clock};
    ErrorJournal journal{store, clock};

    // Gives the clock's current moment, so it matches an entry only if the clock has not been
    // advanced since that entry was recorded.
    QString stamp() const { return clock.now().toUTC().toString(Qt::ISODateWithMs); }
};

TEST_F(ErrorJournalTest, StoresOneObjectPerErrorWithOnlyTheGivenMembers) {
    journal.record(QStringLiteral("Scan failed"), QStringLiteral("action"), QString(), QStringLiteral("inc-7"),
                   QStringLiteral("scanner.cpp:42"));
    const QString ts = stamp();
    ASSERT_TRUE(ts.endsWith(u'Z'));
    // Compared as exact text, so the order of the members counts too. The code was passed empty
    // and therefore has no member at all.
    EXPECT_EQ(store.getString(kKey),
              QStringLiteral(R"([{"ts":"%1","source":"action","incident":"inc-7","message":"Scan failed",)"
                             R"("where":"scanner.cpp:42"}])")
                  .arg(ts));

    clock.advance(std::chrono::seconds(5));
    journal.record(QStringLiteral("Proxy error"), QStringLiteral("backend"), QStringLiteral("rate_limited"));
    // A second store over the same file reads what the first wrote.
    ASSERT_TRUE(store.flush());
    // This store knows only what is on disk, which is why the first one had to be flushed.
    SettingsStore other(store.filePath());
    const std::vector<ErrorJournalEntry> entries = ErrorJournal(other, clock).entries();
    ASSERT_EQ(entries.size(), 2u);
    // Members left out of the JSON read back as empty strings, here the incident and the place.
    EXPECT_EQ(entries[1], (ErrorJournalEntry{stamp(), QStringLiteral("backend"), QStringLiteral("rate_limited"),
                                             QString(), QStringLiteral("Proxy error"), QString()}));
}

// The journal has a file of its own: a new line rewrites neither the user's
// settings nor anything but the journal.
TEST_F(ErrorJournalTest, ALineLeavesTheSettingsFileAlone) {
    // A save that swaps in a new file gives the path a new inode number, so an unchanged number
    // means that the settings file was not replaced. A failed stat gives 0, which the assertion
    // below rejects.
    const auto inodeOf = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };
    // Gives the settings file content of its own, so it exists when its inode is read.
    store.setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
    journal.record(QStringLiteral("first"), QStringLiteral("async"));
    ASSERT_TRUE(store.flush());
    const ino_t settingsFile = inodeOf(store.filePath());
    ASSERT_NE(settingsFile, 0u);

    journal.record(QStringLiteral("second"), QStringLiteral("async"));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(inodeOf(store.filePath()), settingsFile);
    EXPECT_FALSE(vlx::test::readFile(store.filePath()).contains("second"));
    // A new store opened on the settings path still finds the journal, although the text is not in
    // that file.
    EXPECT_EQ(SettingsStore(store.filePath()).getString(kKey), store.getString(kKey));
}

TEST_F(ErrorJournalTest, KeepsTheLastFiftyOldestFirst) {
    for (int i = 1; i <= 51; ++i) journal.record(QStringLiteral("error %1").arg(i), QStringLiteral("async"));
    const std::vector<ErrorJournalEntry> entries = journal.entries();
    ASSERT_EQ(entries.size(), 50u);
    // The 51st entry pushes out the oldest, so "error 1" is gone and "error 2" comes first.
    EXPECT_EQ(entries.front().message, QStringLiteral("error 2"));
    EXPECT_EQ(entries.back().message, QStringLiteral("error 51"));
}

TEST_F(ErrorJournalTest, DamagedJournalReadsEmptyAndIsReplaced) {
    // Text that does not parse and JSON that is not an array both read as no entries. The next
    // record then starts a new array, hence exactly one entry afterwards.
    for (const QString& damaged : {QStringLiteral("{not json"), QStringLiteral(R"({"a":1})"), QString()}) {
        store.setString(kKey, damaged);
        EXPECT_TRUE(journal.entries().empty()) << damaged.toStdString();
        journal.record(QStringLiteral("fresh"), QStringLiteral("async"));
        const std::vector<ErrorJournalEntry> entries = journal.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].message, QStringLiteral("fresh"));
    }
    // A number under the key, where a string is expected, also reads as an empty journal.
    store.setInt(kKey, 12);
    EXPECT_TRUE(journal.entries().empty());

    // Elements that are not objects are dropped; objects survive the next write.
    store.setString(kKey, QStringLiteral(R"([1,"x",{"ts":"t","source":"s","message":"kept"},null])"));
    journal.record(QStringLiteral("new"), QStringLiteral("async"));
    const std::vector<ErrorJournalEntry> entries = journal.entries();
    // Of the four stored elements only the object survives; with the new entry that makes two.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, QStringLiteral("kept"));
    EXPECT_EQ(entries[1].message, QStringLiteral("new"));
}

TEST_F(ErrorJournalTest, LongMessagesAreCutTo300CodePoints) {
    journal.record(QString(1000, u'x'), QStringLiteral("async"));
    EXPECT_EQ(journal.entries().at(0).message, QString(300, u'x'));
}

TEST_F(ErrorJournalTest, ProcessWideJournalUsesTheSharedStore) {
    // No shared store is installed yet, so this error is dropped and not kept for later: after the
    // install below, the journal holds a single entry.
    vlx::recordError(QStringLiteral("before start-up"), QStringLiteral("async"));
    EXPECT_TRUE(vlx::readErrorJournal().empty());

    SettingsStore::installShared(std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("shared.json"))));
    vlx::recordError(QStringLiteral("Upload to /srv/backups/x failed"), QStringLiteral("backup"), QStringLiteral("io"));
    const std::vector<ErrorJournalEntry> entries = vlx::readErrorJournal();
    // Reset before the assertions, because a failing ASSERT leaves the test at once and the store
    // would stay installed for later tests.
    SettingsStore::installShared(nullptr);
    ASSERT_EQ(entries.size(), 1u);
    // An unquoted path takes the rest of the line with it, so the word "failed" is gone too.
    EXPECT_EQ(entries[0].message, QStringLiteral("Upload to <path>"));
    EXPECT_EQ(entries[0].code, QStringLiteral("io"));
}

struct CleanCase {
    const char* message;
    const char* expected;
};

class CleanMessage : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanMessage, HidesPathsAndSecrets) {
    EXPECT_EQ(vlx::cleanErrorMessage(str(GetParam().message)), str(GetParam().expected));
}

// A quoted path ends only at the same kind of quote that opened it, so the apostrophe in "it's
// here" does not end a path in double quotes. An unquoted path may contain spaces and has no clear
// end, so the text after it is lost as well: ": permission denied" disappears, while " (OS Error:
// gone)" is kept. Blanks at the end of the line also stay. "16/9" is left alone, as is a drive
// letter with other letters directly before it.
INSTANTIATE_TEST_SUITE_P(
    Table, CleanMessage,
    ::testing::Values(
        // Quoted paths keep their quotes and whatever follows the closing one.
        CleanCase{R"(Cannot open file, path = 'C:\Users\ana\clip.mkv' (OS Error: Access is denied., errno = 5))",
                  R"(Cannot open file, path = '<path>' (OS Error: Access is denied., errno = 5))"},
        CleanCase{R"(open "/mnt/media/a b.mkv": no such file)", R"(open "<path>": no such file)"},
        CleanCase{R"(open "/mnt/it's here/x", then gave up)", R"(open "<path>", then gave up)"},
        // A quote that never closes hides the rest of the line only.
        CleanCase{"bad 'D:/x/y\nnext line", "bad '<path>\nnext line"},
        // Unquoted paths take the rest of the line, up to an operating-system error.
        CleanCase{R"(Cannot open C:\Media\clip.mkv (OS Error: gone))", "Cannot open <path> (OS Error: gone)"},
        CleanCase{"Failed to read /home/ana/Videos/clip.mkv: permission denied", "Failed to read <path>"},
        CleanCase{"first /home/a/b.txt  \nsecond line", "first <path>  \nsecond line"},
        CleanCase{"at /srv/x/y\t ", "at <path>\t "}, CleanCase{R"(share \\nas\media\x failed)", "share <path>"},
        // Not paths: a URL's host, a drive letter glued to a word, a single folder name.
        CleanCase{"see https://example.com for help", "see https://example.com for help"},
        CleanCase{R"(abcD:\x)", R"(abcD:\x)"}, CleanCase{"ratio 16/9 is fine", "ratio 16/9 is fine"},
        // Invisible characters cannot hide a path, and controls are removed.
        CleanCase{"a\xe2\x80\x8b/b/c and more", "a<path>"}, CleanCase{"bell\x07 rang", "bell rang"},
        // Secrets never reach the journal.
        CleanCase{"GET https://api.example/?api_key=SECRET1 failed",
                  "GET https://api.example/?api_key=<redacted> failed"},
        CleanCase{"Authorization: Bearer abc.def rejected", "Authorization: Bearer <redacted> rejected"},
        CleanCase{"login password=hunter2", "login password=<redacted>"}));

}  // namespace
