#pragma once

// The fix tests' library with the undo of the Track Record beside it.
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/file_op_journal.h"
#include "app/track_record/undo_dispatcher.h"
#include "tests/browse/fix_match_fixture.h"
#include "tests/support/fixtures.h"

#include <QTest>

namespace vlx::test {

class FixUndoFixture : public FixMatchFixture {
protected:
    void SetUp() override {
        FixMatchFixture::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        removal = std::make_shared<LibraryRemoval>(database, *exclusions, clock);
        root = dir.filePath(u"tv"_s);
    }

    // A file under the test's library folder, and the path of one.
    QString put(const QString& relative, const QByteArray& content) { return writeFile(root, relative, content); }
    QString at(const QString& relative) const { return root + u'/' + relative; }
    // No file operation is left open in the journal.
    bool journalSettled() {
        auto open = database->run([](DbSession& session) { return openFileOps(session); });
        return open && open->empty();
    }

    TrackRecordUndoResult undo(const QList<qint64>& entryIds) {
        QFuture<TrackRecordUndoResult> run = undoTrackRecordEntries(database, removal, entryIds, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
        return run.result();
    }

    SystemClock clock;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<ScanExclusions> exclusions;
    std::shared_ptr<LibraryRemoval> removal;
    QString root;
};

}  // namespace vlx::test
