/*
 * Adds to the fix-match fixture the settings, scan exclusions and library removal that an undo
 * works with, built anew for each test, and runs an undo to its end for the caller.
 */
#pragma once

// The fix tests' library with the undo of the Track Record beside it.
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/library/roots/library_removal.h"
#include "app/library/roots/scan_exclusions.h"
#include "app/rename/track_record/undo_dispatcher.h"
#include "tests/library/fix_match_fixture.h"

#include <QTest>

namespace vlx::test {

class FixUndoFixture : public FixMatchFixture {
protected:
    void SetUp() override {
        FixMatchFixture::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        removal = std::make_shared<LibraryRemoval>(database, *exclusions, clock);
    }

    TrackRecordUndoResult undo(const QList<qint64>& entryIds) {
        QFuture<TrackRecordUndoResult> run = undoTrackRecordEntries(database, removal, entryIds, false);
        // Waits with the event loop running, so work posted to this thread can go on meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
        return run.result();
    }

    // Members are destroyed in reverse order, so each one goes before those it was built from.
    SystemClock clock;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<ScanExclusions> exclusions;
    std::shared_ptr<LibraryRemoval> removal;
};

}  // namespace vlx::test
