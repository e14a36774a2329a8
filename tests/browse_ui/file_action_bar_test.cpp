// The quick actions of one library file and what they reach, shown offscreen:
// labels and states for a missing and a present file, the subtitles menu, and
// "Open folder" through the file manager with its warning when that fails.
#include "app/browse/ui/file_action_bar.h"
#include "app/browse/ui/movies/film_actions.h"
#include "app/catalog/scan/track_inventory.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog_ui/recording_file_manager.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include "app/ui_kit/basic_controls.h"
#include "tests/browse_ui/menu_entries.h"

#include <QAbstractButton>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;


// Builds action bars for hand-made file targets and checks labels, enabled states, menus and what
// a click reaches. The dispatcher gets its environment as a set of functions, and an action whose
// function or page is absent is shown disabled with a reason. SetUp provides a file manager that
// records and a page lookup that starts empty; tests that need more create another dispatcher
// before building the bar. A bar is judged by the target and dispatcher it was built with, so each
// changed condition gets a new bar.
class FileActionBarTest : public ScreenPiecesTest {
protected:
    void SetUp() override {
        ScreenPiecesTest::SetUp();
        view = new QWidget;
        // A layout constructed with a widget installs itself there, and barFor relies on finding
        // it.
        new QVBoxLayout(view);
        show(view);
        FileActionEnvironment environment;
        environment.runInBackground = background.runner();
        environment.fileManager = fileManager;
        // Looks into the list at the time of the call, so a page added by a test counts for the
        // bars built after it.
        environment.hasPage = [this](const QString& name) { return pages.contains(name); };
        environment.openPage = [this](const QString& name) { opened << name; };
        dispatcher = new FileActionDispatcher(view, environment);
    }

    // Uses the dispatcher held at this moment, so replacing it affects later bars only. Bars pile
    // up in the same view; earlier ones are not removed.
    FileActionBar* barFor(const FileActionTarget& target, FileActionCallbacks callbacks = {}) {
        auto* bar = new FileActionBar(target, std::move(callbacks), *dispatcher, view);
        view->layout()->addWidget(bar);
        // The view is already on screen, and a child added then is not visible at once; clicks
        // need it shown.
        bar->show();
        return bar;
    }

    FileActionTarget film(const QString& path, bool missing) {
        FileActionTarget target;
        target.path = path;
        target.rowId = 7;
        target.displayName = QStringLiteral("Heat");
        target.fileName = QStringLiteral("Heat.mkv");
        // This flag alone tells the bar that the file is missing. Most paths used here do not
        // exist on disk, yet their bars are built as for a present file.
        target.fileMissing = missing;
        return target;
    }

    // Shared with the dispatcher's environment, so the test can read afterwards which paths it was
    // asked to show.
    std::shared_ptr<RecordingFileManager> fileManager = std::make_shared<RecordingFileManager>();
    QStringList pages;
    QStringList opened;
    QWidget* view = nullptr;
    FileActionDispatcher* dispatcher = nullptr;
};

TEST_F(FileActionBarTest, MissingFileDisablesWhatNeedsTheFileAndSaysWhy) {
    int playlistAdds = 0;
    FileActionCallbacks callbacks;
    callbacks.onAddToPlaylist = [&] { ++playlistAdds; };
    auto* bar = barFor(film(QStringLiteral("/films/Heat.mkv"), true), callbacks);
    // Two reasons can apply at once. Rename names the build even for a missing file, while Shrink
    // & Convert names the missing file although this environment has no dialog for it either.
    const std::pair<FileAction, QString> primaries[] = {
        {FileAction::play, u"Play — the file is missing"_s},
        {FileAction::openFolder, u"Open folder — the file is missing"_s},
        {FileAction::rename, u"Rename — Not part of this build yet"_s},
        {FileAction::subtitles, u"Subtitles — the file is missing"_s},
        {FileAction::shrinkConvert, u"Shrink & Convert — the file is missing"_s},
    };
    for (const auto& [action, label] : primaries) {
        QAbstractButton* button = bar->buttonFor(action);
        ASSERT_NE(button, nullptr) << label.toStdString();
        // A single & in a Qt button text marks a shortcut letter, so the label is compared as the
        // user sees it; the tooltip is compared as it stands.
        EXPECT_EQ(shownText(button->text()), label);
        EXPECT_EQ(button->toolTip(), label);
        EXPECT_FALSE(button->isEnabled()) << label.toStdString();
    }
    EXPECT_EQ(bar->subtitlesMenu(), nullptr);
    EXPECT_EQ(bar->moreButton()->text(), u"More"_s);
    EXPECT_EQ(menuLabels(bar->moreMenu()),
              (QStringList{u"Tracks — no track list has been read yet"_s, u"Fix match — Not part of this build yet"_s,
                           u"Add to playlist"_s, u"Remove or delete… — Not part of this build yet"_s}));
    // The positions follow the labels compared above: 0 is Tracks, 2 is Add to playlist.
    const QList<QAction*> more = bar->moreMenu()->actions();
    EXPECT_FALSE(more[0]->isEnabled());
    // Triggering a disabled action does nothing, so the state is settled before the count is
    // checked.
    ASSERT_TRUE(more[2]->isEnabled());
    more[2]->trigger();
    EXPECT_EQ(playlistAdds, 1);
}

TEST_F(FileActionBarTest, ShrinkAndConvertOpensTheOneFileDialogWhereTheShellHasIt) {
    const FileActionTarget target = film(u"/films/Heat.mkv"_s, false);
    // The environment from SetUp has no openQuickTranscode, and that is enough to disable the
    // button for a present file.
    EXPECT_FALSE(barFor(target)->buttonFor(FileAction::shrinkConvert)->isEnabled());

    QStringList converted;
    FileActionEnvironment environment;
    environment.runInBackground = background.runner();
    environment.openQuickTranscode = [&](QWidget* over, const FileActionTarget& file) {
        EXPECT_EQ(over, view);
        converted << file.path;
    };
    // Has to be in place before barFor is called, as the bar made above keeps the first
    // dispatcher.
    dispatcher = new FileActionDispatcher(view, environment);
    QAbstractButton* button = barFor(target)->buttonFor(FileAction::shrinkConvert);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(converted, QStringList{u"/films/Heat.mkv"_s});
    // A missing file is still refused before the dialog.
    EXPECT_FALSE(barFor(film(u"/films/Gone.mkv"_s, true))->buttonFor(FileAction::shrinkConvert)->isEnabled());
}

// "Tracks" in the More menu opens the Tracks tab once the shell has it and
// the file's track list was read.
TEST_F(FileActionBarTest, TracksOpensTheTracksTabForAFileWithATrackList) {
    QStringList shown;
    FileActionEnvironment environment;
    environment.runInBackground = background.runner();
    environment.openTracks = [&](QWidget* over, const FileActionTarget& file) {
        EXPECT_EQ(over, view);
        shown << file.path;
    };
    dispatcher = new FileActionDispatcher(view, environment);
    FileActionTarget target = film(u"/films/Heat.mkv"_s, false);
    // The shell can open the tab now, but the target has no track list yet; both are needed before
    // the entry works.
    EXPECT_EQ(menuLabels(barFor(target)->moreMenu()).front(), u"Tracks — no track list has been read yet"_s);

    MediaTrack english;
    english.index = 1;
    english.kind = u"audio"_s;
    english.codec = u"aac"_s;
    english.language = u"eng"_s;
    // One audio track is enough. It is encoded by the catalogue's own function, so the test does
    // not depend on how the list is written.
    target.tracksJson = encodeTrackInventory({english});
    const QList<QAction*> more = barFor(target)->moreMenu()->actions();
    ASSERT_EQ(shownText(more[0]->text()), u"Tracks"_s);
    ASSERT_TRUE(more[0]->isEnabled());
    more[0]->trigger();
    EXPECT_EQ(shown, QStringList{u"/films/Heat.mkv"_s});
}

TEST_F(FileActionBarTest, SubtitlesMenuOpensTheManagerPageOnlyWhenTheShellHasIt) {
    FileActionTarget target = film(u"/films/Heat.mkv"_s, false);
    // Without the page nothing in the menu works, so the button says so.
    FileActionBar* bar = barFor(target);
    EXPECT_EQ(bar->subtitlesMenu(), nullptr);
    EXPECT_EQ(bar->buttonFor(FileAction::subtitles)->text(), u"Subtitles — Not part of this build yet"_s);
    EXPECT_FALSE(bar->buttonFor(FileAction::subtitles)->isEnabled());

    pages << u"Subtitles"_s;
    // The first bar was built without the page, so a new one is made to pick it up.
    bar = barFor(target);
    ASSERT_NE(bar->subtitlesMenu(), nullptr);
    EXPECT_EQ(bar->buttonFor(FileAction::subtitles)->text(), u"Subtitles"_s);
    EXPECT_EQ(menuLabels(bar->subtitlesMenu()),
              (QStringList{u"Generate with AI… — Not part of this build yet"_s, u"View & align — no subtitle file"_s,
                           u"Open Subtitle Manager"_s}));
    EXPECT_FALSE(bar->subtitlesMenu()->actions()[1]->isEnabled());

    // Changes the reason of the second entry: a subtitle file is now there, and what is left is
    // that this build cannot open it.
    target.subtitlePath = u"/films/Heat.en.srt"_s;
    const QList<QAction*> entries = barFor(target)->subtitlesMenu()->actions();
    EXPECT_EQ(shownText(entries[1]->text()), u"View & align… — Not part of this build yet"_s);
    // Position 2 is Open Subtitle Manager, which asks the shell for the page by its name.
    entries[2]->trigger();
    EXPECT_EQ(opened, QStringList{u"Subtitles"_s});
}

TEST_F(FileActionBarTest, OpenFolderShowsTheFileInTheFileManager) {
    // Here the file has to exist on disk, because the folder is really looked for before the file
    // manager is asked.
    const QString path = writeFile(dir.path(), QStringLiteral("films/Heat.mkv"));
    auto* bar = barFor(film(path, false));
    // Set up before the click, as the result comes back later from the background.
    QSignalSpy revealed(dispatcher, &FileActionDispatcher::folderRevealed);
    QTest::mouseClick(bar->buttonFor(FileAction::openFolder), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !revealed.isEmpty(); }, 10000));
    // The second argument says whether the folder could be shown.
    EXPECT_TRUE(revealed[0][1].toBool());
    EXPECT_EQ(fileManager->shown, QStringList{path});
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(FileActionBarTest, OpenFolderThatCannotBeShownWarnsWithTheFolder) {
    const QString gone = dir.filePath(QStringLiteral("unplugged/Films/Heat.mkv"));
    // The target is not marked missing, so the button stays enabled and the failure comes up only
    // when the folder is looked for.
    auto* bar = barFor(film(gone, false));
    QTest::mouseClick(bar->buttonFor(FileAction::openFolder), Qt::LeftButton);
    NoticeBar* warning = waitForNotice(QStringLiteral("Could not open the folder"));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->severity(), NoticeSeverity::Warning);
    // The notice names the folder, without the file's name.
    EXPECT_EQ(noticeText(warning), dir.filePath(QStringLiteral("unplugged/Films")));
    EXPECT_NE(warning->closeButton(), nullptr);
    // The failure was found before the file manager was asked at all.
    EXPECT_TRUE(fileManager->shown.isEmpty());
}

TEST_F(FileActionBarTest, AFailedRevealIsNotReportedOverAScreenNoLongerShown) {
    FileActionBar* bar = barFor(film(dir.filePath(u"unplugged/Heat.mkv"_s), false));
    QSignalSpy revealed(dispatcher, &FileActionDispatcher::folderRevealed);
    QTest::mouseClick(bar->buttonFor(FileAction::openFolder), Qt::LeftButton);
    // Hidden before the event loop runs again, so the failure arrives when there is no screen left
    // to warn on.
    view->hide();
    // Waits for the result itself, so that the missing notice is not just a reveal still under
    // way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !revealed.isEmpty(); }, 10000));
    EXPECT_FALSE(revealed[0][1].toBool());
    EXPECT_TRUE(notices().isEmpty());
}

}  // namespace
}  // namespace vlx::test
