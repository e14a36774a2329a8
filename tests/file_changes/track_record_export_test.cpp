/*
 * Checks the track record export from single cells up to finished files: CSV quoting, the CSV and
 * JSON layouts, reading JSON back, and writing to disk. Entries are built from a shared move entry
 * and handed to the formatters directly. The file tests then compare what was written with the
 * formatters' own output, so layout is pinned in one place and writing in another. Writing also
 * needs an open library database, which a small helper opens and closes around each of those
 * tests.
 */
#include "app/file_changes/track_record_export.h"

#include "app/core/file_io.h"
#include "app/db/tables/conventions.h"
#include "tests/catalog/test_database.h"
#include "tests/file_changes/track_record_test_support.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using vlx::TrackRecordEntry;
using vlx::TrackRecordExportFormat;

// Adds what a stored entry has beyond the plain move: a row id, details and a batch id. The paths
// follow from the name, /m/in/ plus name and /m/out/ plus name, which the CSV lines below rely on.
TrackRecordEntry exported(qint64 id, const QString& name, const QDateTime& at) {
    TrackRecordEntry entry = vlx::test::trackRecordMove(name, at);
    entry.id = id;
    entry.details = uR"({"schemaVersion":1})"_s;
    entry.batchId = u"b7"_s;
    return entry;
}

// A failed read comes back as an empty array. The callers compare with text that is never empty,
// so a missing file still fails their check.
QByteArray contentOf(const QString& path) {
    const auto read = vlx::readWholeFile(path);
    return read ? *read : QByteArray();
}

// The library whose journal holds an export's step, in a folder of its own.
struct ExportLibrary {
    // Declared before the database so that it is destroyed after it: the folder must outlive the
    // files opened inside it.
    QTemporaryDir appData;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(appData.path());
    // Runs before the members are destroyed, so the database is closed while its folder still
    // exists. The result is dropped because a destructor has no way to report it.
    ~ExportLibrary() { (void)closeLibraryDatabase(database); }
};

// Two independent rules meet here. A first character of =, +, -, @, tab or carriage return gets an
// apostrophe in front; a comma, quote or line break anywhere puts the cell in quotes.
TEST(TrackRecordExport, CellsThatASpreadsheetWouldRunOrSplitAreMadeSafe) {
    // The apostrophe goes in before the quoting. =a,"b" first becomes '=a,"b", then its quotes are
    // doubled and the whole is wrapped, giving "'=a,""b""". A dash or equals sign further in, as
    // in mid-dash=ok, changes nothing.
    const std::pair<QString, QString> cases[] = {
        {u"plain.mkv"_s, u"plain.mkv"_s},
        {u"-rf.mkv"_s, u"'-rf.mkv"_s},
        {u"=SUM(A1)"_s, u"'=SUM(A1)"_s},
        {u"+1"_s, u"'+1"_s},
        {u"@cmd"_s, u"'@cmd"_s},
        {u"\tx"_s, u"'\tx"_s},
        {u"\rx"_s, u"\"'\rx\""_s},
        {u"a,b.mkv"_s, u"\"a,b.mkv\""_s},
        {u"/m/say \"hi\".mkv"_s, u"\"/m/say \"\"hi\"\".mkv\""_s},
        {u"=a,\"b\""_s, u"\"'=a,\"\"b\"\"\""_s},
        {u"line\nbreak"_s, u"\"line\nbreak\""_s},
        {u"mid-dash=ok"_s, u"mid-dash=ok"_s},
        {QString(), QString()},
    };
    for (const auto& [text, cell] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(vlx::safeCsvCell(text), cell);
    }
}

// The ids 9 and 3 are given in that order and must come out in it, which shows that the export
// does not sort.
TEST(TrackRecordExport, CsvHasMarkHeaderAndOneCrlfLinePerEntryInTheGivenOrder) {
    const QDateTime at = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    // This name needs both the apostrophe and the quotes. Its paths begin with a slash, so in the
    // same line they get the quotes only.
    TrackRecordEntry undone = exported(9, u"-x,y.mkv"_s, at);
    undone.revertedAt = at.addSecs(90);
    const TrackRecordEntry active = exported(3, u"b.mkv"_s, at.addSecs(5));

    const QByteArray csv = vlx::trackRecordCsv({undone, active});
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the UTF-8 mark checked above, which would otherwise stick to the
    // first column name.
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 4);  // header, two entries, and the empty rest after the last CRLF
    EXPECT_EQ(lines[0],
              u"id,sourceDirectory,originalFileName,newFileName,changeType,source,changedAt,revertedAt,"
              u"sourcePath,targetPath"_s);
    // Times are exported as local time. Building the expected text with the same conversion keeps
    // the test valid in whatever time zone it runs.
    const QString local = vlx::isoDateTimeText(at.toLocalTime());
    const QString reverted = vlx::isoDateTimeText(at.addSecs(90).toLocalTime());
    EXPECT_EQ(lines[1], u"9,/m/in,\"'-x,y.mkv\",\"'-x,y.mkv\",move,Organise,"_s + local + u',' + reverted +
                            u",\"/m/in/-x,y.mkv\",\"/m/out/-x,y.mkv\""_s);
    // An entry that was not reverted leaves its column empty, seen as two commas in a row, so the
    // columns after it keep their places.
    EXPECT_EQ(lines[2], u"3,/m/in,b.mkv,b.mkv,move,Organise,"_s + vlx::isoDateTimeText(at.addSecs(5).toLocalTime()) +
                            u",,/m/in/b.mkv,/m/out/b.mkv"_s);
    EXPECT_TRUE(lines[3].isEmpty());
    // The batch id is set on both entries yet has no column; the JSON form is the one that carries
    // it.
    EXPECT_FALSE(csv.contains("b7"));
}

TEST(TrackRecordExport, JsonListsEveryEntryInItsJsonFormAndReadsBack) {
    // The 250 milliseconds make the round trip below fail if the JSON text kept whole seconds
    // only.
    const QDateTime at = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 1, 250), Qt::UTC);
    TrackRecordEntry undone = exported(9, u"a.mkv"_s, at);
    undone.revertedAt = at.addSecs(60);
    TrackRecordEntry bare = exported(4, u"b.mkv"_s, at);
    bare.details.reset();
    bare.batchId.reset();

    const QByteArray json = vlx::trackRecordJson({undone, bare});
    // Looks at the raw text, because parsing would hide the two-space indentation. It also pins id
    // as the first key.
    EXPECT_TRUE(json.contains("\n  {\n    \"id\": 9,"));
    const auto list = nlohmann::ordered_json::parse(json.toStdString());
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 2u);
    // The details stay one JSON string that itself contains JSON; they are not unfolded into a
    // nested object.
    EXPECT_EQ(list[0]["details"], R"({"schemaVersion":1})");
    EXPECT_TRUE(list[1]["revertedAt"].is_null());
    EXPECT_TRUE(list[1]["details"].is_null());
    EXPECT_TRUE(list[1]["batchId"].is_null());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto back = vlx::trackRecordEntryFromJsonMap(list[i]);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->id, 0);  // read back as a new row, never over an existing one
        const TrackRecordEntry& original = i == 0 ? undone : bare;
        EXPECT_EQ(back->changedAt, original.changedAt);
        EXPECT_EQ(back->revertedAt, original.revertedAt);
        EXPECT_EQ(back->details, original.details);
        EXPECT_EQ(back->batchId, original.batchId);
        EXPECT_EQ(back->sourcePath, original.sourcePath);
    }
}

// Covers a replaced file, a target that cannot be replaced and a missing folder. In each case no
// .partial file or new folder may remain.
TEST(TrackRecordExport, WritesWholeFilesAndLeavesNothingHalfWrittenOnFailure) {
    QTemporaryDir dir;
    ExportLibrary library;
    const QDateTime at = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    const std::vector<TrackRecordEntry> entries = {exported(1, u"a.mkv"_s, at)};

    const QString path = dir.filePath(u"out.csv"_s);
    // Existing content makes the first export a replacement. The JSON export then replaces the
    // CSV, so leftover bytes from either would break the comparison.
    ASSERT_TRUE(vlx::writeFileAtomically(path, "old"));
    ASSERT_TRUE(vlx::writeTrackRecordExport(*library.database, entries, path, TrackRecordExportFormat::Csv));
    EXPECT_EQ(contentOf(path), vlx::trackRecordCsv(entries));
    ASSERT_TRUE(vlx::writeTrackRecordExport(*library.database, entries, path, TrackRecordExportFormat::Json));
    EXPECT_EQ(contentOf(path), vlx::trackRecordJson(entries));
    EXPECT_FALSE(QFile::exists(path + u".partial"_s));

    // A folder in the way: the file is written but cannot be put in place.
    const QString taken = dir.filePath(u"taken.csv"_s);
    // The subfolder makes the obstacle a non-empty folder, which a rename cannot replace. It also
    // serves as the witness that the refused export removed nothing.
    ASSERT_TRUE(QDir().mkpath(taken + u"/inside"_s));
    const auto refused = vlx::writeTrackRecordExport(*library.database, entries, taken, TrackRecordExportFormat::Csv);
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().isEmpty());
    EXPECT_FALSE(QFile::exists(taken + u".partial"_s));
    EXPECT_TRUE(QDir(taken + u"/inside"_s).exists());

    const auto nowhere = vlx::writeTrackRecordExport(*library.database, entries, dir.filePath(u"missing/out.csv"_s),
                                                     TrackRecordExportFormat::Csv);
    EXPECT_FALSE(nowhere);
    // The export does not create the parent folder on the user's behalf.
    EXPECT_FALSE(QDir(dir.filePath(u"missing"_s)).exists());
}

// A link planted beside the chosen name, where a temporary file could go, is
// not followed: the file it points at keeps its content.
TEST(TrackRecordExport, ALinkPlantedBesideTheChosenNameIsNotFollowed) {
    QTemporaryDir dir;
    ExportLibrary library;
    const std::vector<TrackRecordEntry> entries = {
        exported(1, u"a.mkv"_s, QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC))};
    const QString path = dir.filePath(u"out.json"_s);
    const QString sentinel = dir.filePath(u"someone-elses.txt"_s);
    ASSERT_TRUE(vlx::writeFileAtomically(sentinel, "keep me"));
    // The link occupies the very name the earlier test expects to be gone after an export. Writing
    // through it would change the other file.
    ASSERT_TRUE(QFile::link(sentinel, path + u".partial"_s));

    // The export has to succeed despite the link, not merely refuse.
    ASSERT_TRUE(vlx::writeTrackRecordExport(*library.database, entries, path, TrackRecordExportFormat::Json));
    EXPECT_EQ(contentOf(sentinel), QByteArray("keep me"));
    EXPECT_EQ(contentOf(path), vlx::trackRecordJson(entries));
}

// The day is written year first with two-digit month and day. Only a count of exactly 1 takes the
// singular, so 0 reads "entries".
TEST(TrackRecordExport, NamesTheFileAndTheNoticeAfterTheDayAndTheCount) {
    EXPECT_EQ(vlx::trackRecordExportFileName(QDate(2026, 3, 1), TrackRecordExportFormat::Csv),
              u"vlx-track-record-2026-03-01.csv"_s);
    EXPECT_EQ(vlx::trackRecordExportFileName(QDate(2026, 12, 24), TrackRecordExportFormat::Json),
              u"vlx-track-record-2026-12-24.json"_s);
    EXPECT_EQ(vlx::trackRecordExportedTitle(1), u"Exported 1 entry"_s);
    EXPECT_EQ(vlx::trackRecordExportedTitle(0), u"Exported 0 entries"_s);
    EXPECT_EQ(vlx::trackRecordExportedTitle(12), u"Exported 12 entries"_s);
}

}  // namespace
