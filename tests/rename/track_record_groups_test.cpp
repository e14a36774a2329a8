// The Track Record list's batch groups and the summary line of a group of removals.
#include "app/rename/naming/track_record_groups.h"
#include "tests/library/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Builds an entry with a batch, change type and new name; the id tells entries apart in the
// results.
TrackRecordEntry entry(qint64 id, std::optional<QString> batch, const QString& change = u"rename"_s,
                       const QString& newName = u"new.mkv"_s) {
    TrackRecordEntry e;
    e.id = id;
    e.batchId = std::move(batch);
    e.changeType = change;
    e.newFileName = newName;
    return e;
}

TEST(GroupTrackRecordBatches, GroupsRepeatedBatchesWhereTheirFirstEntryStands) {
    // Batch "a" stands at ids 1 and 4 and becomes one row in the place of 1; "b" joins 3 and 7
    // likewise. "c" occurs once, so its row carries no batch id. The empty batch ids of 6 and 8
    // are equal, yet those entries stay apart, as does 2 without a batch.
    const std::vector<TrackRecordEntry> entries{
        entry(1, u"a"_s), entry(2, std::nullopt), entry(3, u"b"_s), entry(4, u"a"_s),
        entry(5, u"c"_s), entry(6, u""_s),        entry(7, u"b"_s), entry(8, u""_s),
    };
    const std::vector<TrackRecordRow> rows = groupTrackRecordBatches(entries);
    // Rows are reduced to batch id and entry ids, which compare as plain values.
    std::vector<std::pair<std::optional<QString>, std::vector<qint64>>> seen;
    for (const TrackRecordRow& row : rows) {
        std::vector<qint64> ids;
        for (const TrackRecordEntry& e : row.entries) ids.push_back(e.id);
        seen.emplace_back(row.batchId, ids);
    }
    const std::vector<std::pair<std::optional<QString>, std::vector<qint64>>> expected{
        {u"a"_s, {1, 4}},    {std::nullopt, {2}}, {u"b"_s, {3, 7}},
        {std::nullopt, {5}}, {std::nullopt, {6}}, {std::nullopt, {8}},
    };
    EXPECT_EQ(seen, expected);
}

TEST(TrackRecordRemovalSummary, SumsUpGroupsOfLibraryRemovals) {
    std::vector<TrackRecordEntry> removed;
    // 1200 entries, so that the count needs its thousands separator.
    for (qint64 id = 1; id <= 1200; ++id) removed.push_back(entry(id, u"r"_s, u"library_remove"_s, u"x.mkv"_s));
    EXPECT_EQ(trackRecordRemovalSummary(removed), u"Removed 1,200 items from the library"_s);
    // One entry with this name, here id 8, changes the wording for the whole group.
    removed[7].newFileName = u"Removed and ignored"_s;
    EXPECT_EQ(trackRecordRemovalSummary(removed), u"Removed and ignored 1,200 items"_s);
    // A rename in the same batch makes the group mixed, and a mixed group gets no summary; neither
    // does an empty one.
    removed.push_back(entry(9999, u"r"_s));
    EXPECT_EQ(trackRecordRemovalSummary(removed), std::nullopt);
    EXPECT_EQ(trackRecordRemovalSummary({}), std::nullopt);
}

}  // namespace
}  // namespace vlx
