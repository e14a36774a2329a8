// The version-conflict panel offscreen, comparing real clips made by ffmpeg
// through the real probe, with the library facts read from a real database.
#include "app/catalog/scan/media_probe.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/ui/version_conflict_panel.h"
#include "app/yard/views/version_conflict_state.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fixtures.h"
#include "tests/yard/yard_views_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QThreadPool>

namespace vlx::test {
namespace {

// Drives the panel as a user would: a test builds a state, shows a panel on it, clicks the buttons
// and reads widgets back by object name. Clicking compare starts work whose result arrives later,
// so the tests poll for the resulting widget instead of checking at once. The three tests cover a
// missing destination, a completed comparison that is then dismissed, and a failing library
// lookup.
class YardVersionConflictTest : public RenameUiTest {
protected:
    // The probe is built from the runner, so the runner must stay declared before it.
    ProcessRunner runner;
    FfprobeMediaProbe ffprobe{runner};
    QThreadPool pool;

    QString media(const QString& name) const { return dir.filePath(QStringLiteral("media/") + name); }

    // An empty lookup is replaced by one reading the fixture's database, so only a test that needs
    // special library answers passes its own. The tests never delete the returned state.
    VersionConflictState* stateFor(const QString& itemPath, std::optional<QString> target,
                                   LibraryFactsLookup facts = {}) {
        if (!facts) facts = libraryFactsOf(*database());
        return new VersionConflictState(itemPath, std::move(target), versionProbeOf(ffprobe), std::move(facts), &pool,
                                        window.get());
    }

    template <class T>
    T* find(const QString& name) const {
        // Gives null when no descendant has both this name and this type.
        return window->findChild<T*>(name);
    }
    // A widget that doesn't exist counts as not visible, so a false result alone doesn't prove
    // that it was created and hidden.
    bool visible(const QString& name) const {
        auto* widget = find<QWidget>(name);
        return widget != nullptr && widget->isVisible();
    }
    QString text(const QString& name) const {
        auto* label = find<QLabel>(name);
        return label != nullptr ? label->text() : QString();
    }

    // Waits up to 30 seconds for pool jobs before the base fixture tears down, since a job still
    // running could use objects that are about to go away.
    void TearDown() override {
        pool.waitForDone(30000);
        RenameUiTest::TearDown();
    }
};

TEST_F(YardVersionConflictTest, WithoutADestinationThereIsNothingToCompare) {
    show(new VersionConflictPanel(*stateFor(media(QStringLiteral("a.mkv")), std::nullopt)));
    auto* compare = find<QPushButton>(QStringLiteral("version-compare"));
    ASSERT_NE(compare, nullptr);
    EXPECT_FALSE(compare->isEnabled());
    EXPECT_TRUE(visible(QStringLiteral("version-no-destination")));
    EXPECT_EQ(
        text(QStringLiteral("version-no-destination")),
        QStringLiteral("No destination path is known for this file yet, so there is nothing to compare against."));
    EXPECT_FALSE(visible(QStringLiteral("version-comparison")));
}

TEST_F(YardVersionConflictTest, ComparingShowsTheBetterFileAndDismissGoesBack) {
    // The clips are requested at the same 320x240 size and differ in codec, which gives the
    // comparison something to decide on.
    const QString mine = media(QStringLiteral("new/Show S01E01.mkv"));
    const QString existing = media(QStringLiteral("Show/Season 01/Show S01E01.mkv"));
    ASSERT_TRUE(makeEncodedClip(mine, QStringLiteral("libx265"), 320, 240));
    ASSERT_TRUE(makeEncodedClip(existing, QStringLiteral("libx264"), 320, 240));
    show(new VersionConflictPanel(*stateFor(mine, existing)));
    EXPECT_FALSE(visible(QStringLiteral("version-no-destination")));

    QTest::mouseClick(find<QPushButton>(QStringLiteral("version-compare")), Qt::LeftButton);
    // Checked straight after the click, before events are processed again, so the progress text
    // has to appear synchronously.
    EXPECT_TRUE(visible(QStringLiteral("version-analyzing")));
    EXPECT_EQ(text(QStringLiteral("version-analyzing")), QStringLiteral("Analyzing quality..."));
    // Keeps processing events while it polls and returns as soon as the comparison shows; 30
    // seconds is only the upper limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible(QStringLiteral("version-comparison")); }, 30000));
    EXPECT_EQ(text(QStringLiteral("version-verdict")), QStringLiteral("This file is better quality"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("version-verdict"))->palette().color(QPalette::WindowText),
              paletteOf(window.get()).positiveTintColor());
    // Names end in row, then file: 2-0 is row 2 for the new file, 2-1 the same row for the
    // existing one.
    EXPECT_EQ(text(QStringLiteral("version-value-2-0")), QStringLiteral("HEVC"));
    EXPECT_EQ(text(QStringLiteral("version-value-2-1")), QStringLiteral("H264"));
    // Both tiny clips carry more bits than their pictures need, but files this
    // small are never called larger than needed: no points off.
    EXPECT_EQ(text(QStringLiteral("version-value-6-0")), QStringLiteral("22.4"));
    EXPECT_EQ(text(QStringLiteral("version-value-6-1")), QStringLiteral("12.4"));
    EXPECT_FALSE(visible(QStringLiteral("version-analyzing")));

    QTest::mouseClick(find<QPushButton>(QStringLiteral("version-dismiss")), Qt::LeftButton);
    EXPECT_FALSE(visible(QStringLiteral("version-comparison")));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("version-compare"))->isVisible());
}

TEST_F(YardVersionConflictTest, AFailedComparisonIsShownUnderThePanelAndLogged) {
    LogCapture log;
    // Neither clip is created, yet the message expected below is the lookup's own error text, not
    // a complaint about a missing file.
    auto* state = stateFor(media(QStringLiteral("none.mkv")), media(QStringLiteral("gone.mkv")),
                           [](const QString&) -> Result<std::optional<ComparedFile>> {
                               return tl::make_unexpected(QStringLiteral("the library is closed"));
                           });
    show(new VersionConflictPanel(*state));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("version-compare")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible(QStringLiteral("version-error")); }, 30000));
    EXPECT_EQ(text(QStringLiteral("version-error")),
              QStringLiteral("Could not compare the two files: the library is closed"));
    EXPECT_TRUE(log.contains(QStringLiteral("Quality comparison error: the library is closed")));
    // A failure must leave the button usable, so the comparison can be started again.
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("version-compare"))->isEnabled());
}

}  // namespace
}  // namespace vlx::test
