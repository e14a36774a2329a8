// Which recorded entries belong to one conversion: the record of what became
// of the original a conversion replaced, found only for the same file from the
// same tool, and what undoing each entry of a conversion does.
#include "app/track_record/conversion_entries.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Every entry's time is counted back from this fixed UTC instant, so the two-minute limit can be
// tested to the second, whatever the clock or time zone of the machine.
const QDateTime kConvertedAt(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);

// An entry of the conversion tool about `file`, `secondsBefore` the conversion.
TrackRecordEntry entry(qint64 id, const QString& type, const QString& file, const QString& target,
                       int secondsBefore = 0, const QString& details = {}) {
    // The source path is always "/lib/" plus the file name, and the tool is "Transcode" until
    // `fromTool` changes it. Two entries made for the same `file` therefore count as being about
    // the same original.
    TrackRecordEntry e;
    e.id = id;
    e.changeType = type;
    e.sourcePath = u"/lib/"_s + file;
    e.targetPath = target;
    e.originalFileName = file;
    e.newFileName = file;
    e.source = u"Transcode"_s;
    e.changedAt = kConvertedAt.addSecs(-secondsBefore);
    if (!details.isEmpty()) e.details = details;
    return e;
}

// The conversion sits at second 0 and the entries it is matched with lie before it. Its target
// only appends the ending: "a.mkv" gives "/lib/a.mkv.mp4".
TrackRecordEntry conversionOf(qint64 id, const QString& file, const QString& details = {}) {
    return entry(id, u"transcode-replace"_s, file, u"/lib/"_s + file + u".mp4"_s, 0, details);
}

struct FateCase {
    const char* name;
    std::vector<TrackRecordEntry> before;  // the entries recorded before the conversion
    QString details;                       // the conversion's details
    // When this is none the test stops after checking that there is no fate, so `place` and
    // `related` are not compared.
    std::optional<QString> kind;           // none: no fate at all
    QString place;
    // The id of the entry the fate must rest on. None beside a set `kind` means the conversion's
    // details alone told the fate, with no matching entry behind it.
    std::optional<qint64> related;
};

class ConversionOriginalFateTest : public ::testing::TestWithParam<FateCase> {};

TEST_P(ConversionOriginalFateTest, FindsTheRecordOfTheSameFileOnly) {
    const FateCase& c = GetParam();
    // The parameter is const, so the list is copied before the conversion is added. It goes last
    // with id 100, apart from the small ids of the cases, and `all.back()` is then the conversion
    // asked about.
    std::vector<TrackRecordEntry> all = c.before;
    all.push_back(conversionOf(100, u"a.mkv"_s, c.details));
    const std::optional<ConversionOriginalFate> fate = conversionOriginalFate(all.back(), all);
    // This must stop the test on a mismatch: past the next line both `fate` and `c.kind` are
    // dereferenced.
    ASSERT_EQ(fate.has_value(), c.kind.has_value());
    if (!fate) return;
    EXPECT_EQ(fate->kind, *c.kind);
    EXPECT_EQ(fate->place, c.place);
    EXPECT_EQ(fate->related ? std::optional<qint64>(fate->related->id) : std::nullopt, c.related);
}

// Works on a copy, so the entry handed in stays active and a test can use both states side by
// side.
TrackRecordEntry undone(TrackRecordEntry e) {
    e.revertedAt = kConvertedAt;
    return e;
}
// Changes only the tool. Type, file, paths and time still match the conversion, which leaves the
// tool as the one reason to refuse the entry.
TrackRecordEntry fromTool(TrackRecordEntry e, const QString& tool) {
    e.source = tool;
    return e;
}

const QString kArchived = u"/lib/_originals/a.mkv"_s;
const QString kTrashed = u"/lib/.vlx-trash/2026-03-01/a.mkv"_s;

// Cases with "keptIn" take the kind from the details, and "kept" beats recency: the archive case
// picks entry 1, 5 seconds old, over entry 2, 3 seconds old, because only entry 1 has that target.
// Without "keptIn" the age decides: 120 seconds still matches, 121 does not. GoogleTest builds
// test names from the case names, so these must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConversionOriginalFateTest,
    ::testing::Values(
        FateCase{"KeptInWithKeptTakesTheEntryThatMovedItThere",
                 {entry(1, u"transcode-archive-original"_s, u"a.mkv"_s, kArchived, 5),
                  entry(2, u"transcode-archive-original"_s, u"a.mkv"_s, u"/lib/_originals/old.mkv"_s, 3)},
                 uR"({"keptIn":"archive","kept":"/lib/_originals/a.mkv"})"_s,
                 u"archive"_s,
                 kArchived,
                 1},
        FateCase{"KeptInWithoutKeptTakesTheLatestEntryAndItsPlace",
                 {entry(1, u"trash"_s, u"a.mkv"_s, u"/lib/.vlx-trash/old/a.mkv"_s, 4000),
                  entry(2, u"trash"_s, u"a.mkv"_s, kTrashed, 2)},
                 uR"({"keptIn":"trash"})"_s,
                 u"trash"_s,
                 kTrashed,
                 2},
        FateCase{"KeptInNeverTakesAnotherFilesRecord",
                 {entry(1, u"trash"_s, u"b.mkv"_s, u"/lib/.vlx-trash/2026-03-01/b.mkv"_s, 1)},
                 uR"({"keptIn":"trash","kept":"/lib/.vlx-trash/2026-03-01/a.mkv"})"_s,
                 u"trash"_s,
                 kTrashed,
                 std::nullopt},
        FateCase{"KeptInDeletedHasNoPlace",
                 {entry(1, u"transcode-delete-original"_s, u"a.mkv"_s, u"/lib/a.mkv"_s, 1)},
                 uR"({"keptIn":"deleted"})"_s,
                 u"deleted"_s,
                 {},
                 1},
        FateCase{"WithoutKeptInTakesARecordOfTheSameFileWithinTwoMinutes",
                 {entry(1, u"transcode-archive-original"_s, u"a.mkv"_s, kArchived, 120)},
                 {},
                 u"archive"_s,
                 kArchived,
                 1},
        FateCase{"WithoutKeptInAnotherFileConvertedInTheSameBatchIsNotTheOriginal",
                 {entry(1, u"transcode-archive-original"_s, u"b.mkv"_s, u"/lib/_originals/b.mkv"_s, 1)},
                 {},
                 std::nullopt,
                 {},
                 std::nullopt},
        FateCase{"WithoutKeptInARecordOlderThanTwoMinutesIsNotIt",
                 {entry(1, u"trash"_s, u"a.mkv"_s, kTrashed, 121)},
                 {},
                 std::nullopt,
                 {},
                 std::nullopt},
        FateCase{"WithoutKeptInARecordFromAnotherToolIsNotIt",
                 {fromTool(entry(1, u"trash"_s, u"a.mkv"_s, kTrashed, 1), u"Trash"_s)},
                 {},
                 std::nullopt,
                 {},
                 std::nullopt},
        FateCase{"AnUndoneRecordIsNotIt",
                 {undone(entry(1, u"trash"_s, u"a.mkv"_s, kTrashed, 1))},
                 uR"({"keptIn":"trash"})"_s,
                 u"trash"_s,
                 {},
                 std::nullopt},
        FateCase{"PathsAreComparedInTheirResolvedForm",
                 {[] {
                     TrackRecordEntry e = entry(1, u"trash"_s, u"a.mkv"_s, kTrashed, 1);
                     // Resolves to "/lib/a.mkv", the conversion's own source, though the two
                     // strings differ. A plain string comparison would find no record here.
                     e.sourcePath = u"/lib/x/../a.mkv"_s;
                     return e;
                 }()},
                 {},
                 u"trash"_s,
                 kTrashed,
                 1},
        FateCase{"NothingRecordedAndNothingSaid", {}, uR"({"profile":"hevc"})"_s, std::nullopt, {}, std::nullopt}),
    [](const ::testing::TestParamInfo<FateCase>& info) { return std::string(info.param.name); });

TEST(ConversionTrashOwner, IsTheActiveConversionWhoseOriginalTheTrashEntryHolds) {
    // Shares its source "/lib/a.mkv" with the conversion below. `trashB` has the same type, tool
    // and age but another file, so only the file can tell them apart.
    const TrackRecordEntry trashA = entry(1, u"trash"_s, u"a.mkv"_s, kTrashed, 1);
    const TrackRecordEntry trashB = entry(2, u"trash"_s, u"b.mkv"_s, u"/lib/.vlx-trash/2026-03-01/b.mkv"_s, 1);
    const TrackRecordEntry conversion = conversionOf(3, u"a.mkv"_s, uR"({"keptIn":"trash"})"_s);

    const std::vector<TrackRecordEntry> all{trashA, trashB, conversion};
    ASSERT_TRUE(conversionTrashOwner(trashA, all));
    EXPECT_EQ(conversionTrashOwner(trashA, all)->id, 3);
    EXPECT_FALSE(conversionTrashOwner(trashB, all));
    // The conversion is no trash entry itself, so it has no owner either.
    EXPECT_FALSE(conversionTrashOwner(conversion, all));

    // Only the conversion is undone here; the trash entry is still active, yet nothing owns it any
    // more.
    const std::vector<TrackRecordEntry> conversionUndone{trashA, trashB, undone(conversion)};
    EXPECT_FALSE(conversionTrashOwner(trashA, conversionUndone));
}

TEST(ConversionEntries, TellWhatUndoingEachEntryDoes) {
    const TrackRecordEntry trashed = entry(1, u"trash"_s, u"a.mkv"_s, kTrashed, 1);
    const TrackRecordEntry replaced = conversionOf(2, u"a.mkv"_s, uR"({"keptIn":"trash"})"_s);
    const TrackRecordEntry deletedOriginal = entry(3, u"transcode-delete-original"_s, u"c.mkv"_s, u"/lib/c.mkv"_s, 1);
    const TrackRecordEntry replacedDeleted = conversionOf(4, u"c.mkv"_s, uR"({"keptIn":"deleted"})"_s);
    // No conversion of "d.mkv" is in the list, and 500 seconds is beyond the two-minute limit. The
    // entry still counts as part of a conversion and can give back its original.
    const TrackRecordEntry archivedAlone = entry(5, u"transcode-archive-original"_s, u"d.mkv"_s, kArchived, 500);
    const TrackRecordEntry copy = entry(6, u"transcode-create"_s, u"e.mkv"_s, u"/lib/e.mp4"_s);
    // Equal to `trashed` in type, file, target and time; the tool alone keeps it from being a
    // conversion's entry.
    const TrackRecordEntry userTrash = fromTool(entry(7, u"trash"_s, u"a.mkv"_s, kTrashed, 1), u"Trash"_s);
    // `entry` gives it the tool "Transcode" as well, so here it is the change type that rules it
    // out.
    const TrackRecordEntry rename = entry(8, u"rename"_s, u"f.mkv"_s, u"/lib/g.mkv"_s);
    // With no details and no other entry about "h.mkv", nothing tells where the original went. It
    // is a conversion all the same, but has no kind of undo.
    const TrackRecordEntry unexplained = conversionOf(9, u"h.mkv"_s);
    const std::vector<TrackRecordEntry> all{trashed, replaced,  deletedOriginal, replacedDeleted, archivedAlone,
                                            copy,    userTrash, rename,          unexplained};

    struct Case {
        // Refers to the entries above, which outlive `cases`. A temporary put here would dangle
        // once the list is built.
        const TrackRecordEntry& entry;
        bool conversion;
        std::optional<ConversionUndoKind> undo;
    };
    const std::vector<Case> cases{
        {trashed, true, ConversionUndoKind::original},
        {replaced, true, ConversionUndoKind::original},
        {deletedOriginal, true, std::nullopt},
        {replacedDeleted, true, std::nullopt},
        {archivedAlone, true, ConversionUndoKind::original},
        {copy, true, ConversionUndoKind::copy},
        {userTrash, false, std::nullopt},
        {rename, false, std::nullopt},
        {unexplained, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.id);
        EXPECT_EQ(isConversionEntry(c.entry, all), c.conversion);
        EXPECT_EQ(conversionUndoKind(c.entry, all), c.undo);
    }
}

}  // namespace
}  // namespace vlx
