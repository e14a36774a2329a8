// Which recorded changes an undo follows: those written after the entry being
// undone, in the order they were written, whatever seconds they were stamped
// with.
#include "app/file_changes/later_changes_index.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

struct IndexedChange {
    qint64 id;
    const char* from;
    const char* to;
    const char* type;
    int second;  // of the one minute every case happens in
};

TrackRecordEntry indexedEntry(const IndexedChange& change) {
    TrackRecordEntry entry;
    entry.id = change.id;
    entry.sourcePath = u"/lib/"_s + QString::fromLatin1(change.from);
    entry.targetPath = u"/lib/"_s + QString::fromLatin1(change.to);
    entry.originalFileName = QFileInfo(entry.sourcePath).fileName();
    entry.newFileName = QFileInfo(entry.targetPath).fileName();
    entry.sourceDirectory = QFileInfo(entry.sourcePath).path();
    entry.changedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).addSecs(change.second);
    entry.source = u"Switching Yard"_s;
    entry.changeType = QString::fromLatin1(change.type);
    return entry;
}

// Undoing entry `undone`: where its file is followed to from its new path,
// and where it goes back to.
TEST(LaterChangesIndexTest, OnlyEntriesWrittenAfterTheUndoneOneAreFollowed) {
    const struct Case {
        const char* name;
        std::vector<IndexedChange> changes;  // in the order they were written
        qint64 undone;
        struct {
            const char* reached;
            bool refused;
            const char* restoredTo;
        } expected;
    } cases[] = {
        {"a chain written newest link first in one second",
         {{1, "E02.mkv", "E03.mkv", "rename", 0}, {2, "E01.mkv", "E02.mkv", "rename", 0}},
         2,
         {"E02.mkv", false, "E01.mkv"}},
        {"the older link of that chain",
         {{1, "E02.mkv", "E03.mkv", "rename", 0}, {2, "E01.mkv", "E02.mkv", "rename", 0}},
         1,
         {"E03.mkv", false, "E02.mkv"}},
        {"a chain written in its own order in one second",
         {{1, "E01.mkv", "E02.mkv", "rename", 0}, {2, "E02.mkv", "E03.mkv", "rename", 0}},
         1,
         {"E03.mkv", false, "E01.mkv"}},
        {"renamed away and back in one second",
         {{1, "a.mkv", "b.mkv", "rename", 0}, {2, "b.mkv", "c.mkv", "rename", 0}, {3, "c.mkv", "b.mkv", "rename", 0}},
         1,
         {"b.mkv", false, "a.mkv"}},
        {"an entry stamped earlier after the clock went back is still later",
         {{1, "a.mkv", "b.mkv", "rename", 30}, {2, "b.mkv", "c.mkv", "rename", 0}},
         1,
         {"c.mkv", false, "a.mkv"}},
        {"an entry stamped later but written earlier is not followed",
         {{1, "b.mkv", "c.mkv", "rename", 30}, {2, "a.mkv", "b.mkv", "rename", 0}},
         2,
         {"b.mkv", false, "a.mkv"}},
        {"a folder renamed, then a file in it, in one second",
         {{1, "Box", "Crate", "folder_rename", 0}, {2, "Crate/a.mkv", "Crate/b.mkv", "rename", 0}},
         2,
         {"Crate/b.mkv", false, "Crate/a.mkv"}},
        {"a file renamed, then its folder, in one second",
         {{1, "Box/a.mkv", "Box/b.mkv", "rename", 0}, {2, "Box", "Crate", "folder_rename", 0}},
         1,
         {"Crate/b.mkv", false, "Crate/a.mkv"}},
        {"a folder renamed away before a new one of its old name had a file renamed",
         {{1, "Box", "Crate", "folder_rename", 0}, {2, "Box/a.mkv", "Box/b.mkv", "rename", 0}},
         2,
         {"Box/b.mkv", false, "Box/a.mkv"}},
        {"converted in place after the rename in one second",
         {{1, "a.mkv", "b.mkv", "rename", 0}, {2, "b.mkv", "b.mkv", "transcode-replace", 0}},
         1,
         {"b.mkv", true, "a.mkv"}},
        {"a photo converted after it was shrunk in one second",
         {{1, "p.jpg", "p.jpg", "photo_shrink", 0}, {2, "p.jpg", "p.jpg", "photo_convert", 0}},
         1,
         {"p.jpg", true, "p.jpg"}},
        {"a photo shrunk before it was converted in one second",
         {{1, "p.jpg", "p.jpg", "photo_shrink", 0}, {2, "p.jpg", "p.jpg", "photo_convert", 0}},
         2,
         {"p.jpg", false, "p.jpg"}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        std::vector<TrackRecordEntry> entries;
        for (const IndexedChange& change : item.changes) entries.push_back(indexedEntry(change));
        const LaterChangesIndex index(entries);
        const TrackRecordEntry& undone = entries.at(static_cast<std::size_t>(item.undone - 1));

        const FollowedPlace place = index.follow(undone.targetPath, undone.id);

        EXPECT_EQ(place.path.toStdString(), "/lib/" + std::string(item.expected.reached));
        EXPECT_EQ(place.refusal.has_value(), item.expected.refused);
        EXPECT_EQ(index.underRenamedFolders(undone.sourcePath, undone.id).toStdString(),
                  "/lib/" + std::string(item.expected.restoredTo));
    }
}

}  // namespace
}  // namespace vlx
