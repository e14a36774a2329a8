// The ways into the Duplicates page: which library paths carry the badge,
// and the focus request that waits for the page.
#include "app/trash/duplicates/duplicate_focus.h"

#include "app/core/settings_store.h"
#include "app/trash/duplicates/duplicate_detection.h"
#include "tests/catalog/qt_printing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// otherPaths holds further paths of the same file, so a copy can have several paths and still be
// one copy.
DuplicateGroupMember groupedCopyAt(const QString& path, QStringList otherPaths = {}) {
    DuplicateGroupMember copy;
    copy.path = path;
    copy.otherPaths = std::move(otherPaths);
    return copy;
}

TEST(DuplicateFocus, EveryPathOfAGroupedFileMapsToItsGroupsCopies) {
    DuplicatesState state;
    // A state that holds no groups gives an empty index.
    EXPECT_TRUE(duplicatePathIndex(state).isEmpty());
    state.groups = std::vector<DuplicateGroup>{
        {DuplicateGroupType::contentDuplicate,
         u"hash:a"_s,
         {groupedCopyAt(u"/m/A.mkv"_s), groupedCopyAt(u"/m/a2.mkv"_s, {u"/m/link/a2.mkv"_s}), groupedCopyAt(u"/m/a3.mkv"_s)}},
        {DuplicateGroupType::namingDuplicate, u"name:b"_s, {groupedCopyAt(u"/m/b.mkv"_s), groupedCopyAt(u"/m/b2.mkv"_s)}},
    };
    // The value is the number of copies in the group, not of its paths: /m/a2.mkv and
    // /m/link/a2.mkv are one copy, so the first group counts 3 although four paths lead to it.
    const QHash<QString, int> expected{{u"/m/A.mkv"_s, 3},  {u"/m/a2.mkv"_s, 3}, {u"/m/link/a2.mkv"_s, 3},
                                       {u"/m/a3.mkv"_s, 3}, {u"/m/b.mkv"_s, 2},  {u"/m/b2.mkv"_s, 2}};
    EXPECT_EQ(duplicatePathIndex(state), expected);
    EXPECT_FALSE(duplicatePathIndex(state).contains(u"/m/a.mkv"_s));  // paths keep their case
}

TEST(DuplicateFocus, TheLastRequestWaitsUntilThePageTakesIt) {
    DuplicateFocus focus;
    int shown = 0;
    // The callback runs once per call, and an empty one is accepted, as in the next call; shown
    // therefore stays at 1 after two requests.
    openDuplicatesFor(focus, u"Heat"_s, {u"/m/heat.mkv"_s}, [&] { ++shown; });
    openDuplicatesFor(focus, u"Dark"_s, {u"/tv/d1.mkv"_s, u"/tv/d2.mkv"_s, u"/tv/d1.mkv"_s}, {});
    EXPECT_EQ(shown, 1);
    // The second request has replaced the first. Its repeated /tv/d1.mkv is dropped and the first
    // occurrence keeps its place.
    const DuplicateFocusRequest last{u"Dark"_s, {u"/tv/d1.mkv"_s, u"/tv/d2.mkv"_s}};
    EXPECT_EQ(focus.take(), last);
    // Taking a request empties the focus, so one request cannot open the page twice.
    EXPECT_EQ(focus.take(), std::nullopt);
    EXPECT_EQ(focus.request(), std::nullopt);
}

TEST(DuplicateFocus, ClearingTheReviewsRemovesTheSetting) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    // Something has to be stored first, or the checks below would pass without the clearing having
    // done anything.
    ASSERT_TRUE(storeDuplicateAcks(settings, {u"hash:a"_s}));
    ASSERT_TRUE(clearDuplicateAcks(settings));
    // Looking at the setting itself tells a removed key from one left behind with an empty list,
    // which the load below could not tell apart.
    EXPECT_FALSE(settings.getString(QString::fromLatin1(kDuplicateGroupAcksKey)).has_value());
    EXPECT_TRUE(loadDuplicateAcks(settings).isEmpty());
}

}  // namespace
}  // namespace vlx
