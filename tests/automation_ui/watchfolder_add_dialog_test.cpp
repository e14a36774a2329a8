// The add dialog of the Watchfolders screen offscreen: typed folders are kept
// as typed, and only an absolute folder that exists and may be watched is
// taken, as the background runner finds.
#include "app/automation/ui/watchfolder_add_dialog.h"
#include "tests/support/fixtures.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// A dialog with real background threads and two pipelines. The threads are declared first so that
// they exist when the dialog takes their runner and are destroyed after it.
struct AddDialogFixture {
    test::BackgroundThreads threads;
    WatchfolderAddDialog dialog{{{-1, u"Default Movie (built-in)"_s}, {7, u"Tidy"_s}}, {}, threads.runner()};
    void type(const QString& source, const QString& destination = {}) {
        dialog.findChild<QLineEdit*>(u"watchfolder-add-source"_s)->setText(source);
        dialog.findChild<QLineEdit*>(u"watchfolder-add-destination"_s)->setText(destination);
    }
    // Presses "Add" and waits for the folders to have been looked at.
    void add() {
        auto* button = dialog.findChild<QAbstractButton*>(u"watchfolder-add-confirm"_s);
        button->click();
        // The button is off while the folders are being looked at, so its return marks the end of
        // the look. If no look was started it is on already and the wait ends at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 5000));
    }
    QString error() { return dialog.findChild<QLabel*>(u"watchfolder-add-error"_s)->text(); }
};

TEST(WatchfolderAddDialogTest, AFolderIsKeptAsTypedAndMustExist) {
    QTemporaryDir dir;
    const QString spaced = dir.filePath(u"My  Videos"_s);
    ASSERT_TRUE(QDir().mkpath(spaced));
    const struct {
        QString typed;
        QString refusal;
    } refused[] = {
        {u"Videos/Inbox"_s, u"The path is not absolute: \"Videos/Inbox\"."_s},
        {dir.filePath(u"My Videos"_s), u"There is no folder at \""_s + dir.filePath(u"My Videos"_s) + u"\"."_s},
    };
    for (const auto& each : refused) {
        AddDialogFixture fixture;
        fixture.dialog.show();
        fixture.type(each.typed);
        fixture.add();
        EXPECT_EQ(fixture.error(), each.refusal);
        // A refusal leaves no request and keeps the dialog open, so the path can be corrected.
        EXPECT_FALSE(fixture.dialog.request());
        EXPECT_TRUE(fixture.dialog.isVisible());
    }
    AddDialogFixture system;
    // On Linux /proc is absolute and exists, so neither of the two refusals above applies and it
    // must be turned down for being a system folder.
    system.type(u"/proc"_s);
    system.add();
    EXPECT_FALSE(system.dialog.request()) << "a system folder is never watched";
    EXPECT_FALSE(system.error().isEmpty());

    AddDialogFixture kept;
    // The zero-width space at the end is dropped while the double space inside the name stays; a
    // destination of blanks counts as none.
    kept.type(spaced + QChar(0x200B), u"   "_s);
    auto* pipelines = kept.dialog.findChild<QComboBox*>(u"watchfolder-add-pipeline"_s);
    // Two pipelines were given, yet the box has three entries, so index 2 is the second of them,
    // "Tidy" with id 7.
    ASSERT_EQ(pipelines->count(), 3);
    pipelines->setCurrentIndex(2);
    // Qt emits activated() only when the user picks an entry, not on setCurrentIndex(), so the
    // test sends it.
    Q_EMIT pipelines->activated(2);
    kept.add();
    ASSERT_TRUE(kept.dialog.request());
    EXPECT_EQ(kept.dialog.request()->source, spaced) << "only the invisible mark goes";
    EXPECT_TRUE(kept.dialog.request()->destination.isEmpty());
    EXPECT_EQ(kept.dialog.request()->pipelineTemplateId, 7);
}

TEST(WatchfolderAddDialogTest, TheFoldersAreLookedAtOnTheRunnerOneLookAtATime) {
    std::vector<std::function<void(std::stop_token)>> held;
    // This runner only stores the work, which freezes the dialog in the middle of a look until the
    // test runs it.
    WatchfolderAddDialog dialog{{}, {}, [&](std::function<void(std::stop_token)> work) { held.push_back(std::move(work)); }};
    dialog.show();
    dialog.findChild<QLineEdit*>(u"watchfolder-add-source"_s)->setText(u"/no/such/folder"_s);
    auto* add = dialog.findChild<QAbstractButton*>(u"watchfolder-add-confirm"_s);
    add->click();
    ASSERT_EQ(held.size(), 1u);
    // With the button off no second look can be started from it, and no error is shown before the
    // answer is known.
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(dialog.findChild<QLabel*>(u"watchfolder-add-error"_s)->text().isEmpty());

    // Runs the look on the test's own thread; a default stop_token never asks it to stop.
    held.front()(std::stop_token{});
    EXPECT_TRUE(QTest::qWaitFor([&] { return add->isEnabled(); }, 5000));
    EXPECT_EQ(dialog.findChild<QLabel*>(u"watchfolder-add-error"_s)->text(), u"There is no folder at \"/no/such/folder\"."_s);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(WatchfolderAddDialogTest, ABlankSourceClosesWithoutAsking) {
    AddDialogFixture fixture;
    fixture.dialog.show();
    // Blanks alone count as an empty source: the dialog closes with no request, where a wrong path
    // would have kept it open.
    fixture.type(u"   "_s);
    fixture.add();
    EXPECT_FALSE(fixture.dialog.request());
    EXPECT_FALSE(fixture.dialog.isVisible());
}

}  // namespace
}  // namespace vlx
