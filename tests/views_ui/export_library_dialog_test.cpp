/*
 * Runs the library export from the open dialog to the written file, with the save question
 * answered by a ready path instead of a system window. The fixture supplies a visible view, one
 * episode, no films and a fixed clock. Each test opens the dialog over that view, presses
 * "Export", then checks the recorded question, the notices on the view and the target folder.
 * Where a notice is expected, the test waits for it, as it need not be there when the click
 * returns.
 */
#include "app/views/ui/dashboard/export/export_library_dialog.h"
#include "app/ui_kit/notices.h"

#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace vlx {
namespace {

struct ChooserCall {
    QString title;
    QString suggestedPath;
};

// Answers the save question at once with `answer` and remembers what it was
// asked.
SaveFileChooser answering(const QString& answer, std::vector<ChooserCall>& calls) {
    // The answer is copied but the list is held by reference, so it must outlive the chooser; the
    // tests pass a fixture member. The question is recorded before the answer is given, so it is
    // on the list whatever the answer sets off.
    return [answer, &calls](QWidget*, const QString& title, const QString& suggested,
                            std::function<void(const QString&)> chosen) {
        calls.push_back({title, suggested});
        chosen(answer);
    };
}

// Returns null when no dialog was opened, so callers assert on the result before using it. A
// window that is never exposed is recorded as a failure, but the dialog is still returned.
ExportLibraryDialog* openDialog(QWidget& view) {
    auto* dialog = view.findChild<ExportLibraryDialog*>();
    if (dialog != nullptr) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
    }
    return dialog;
}

void press(ExportLibraryDialog* dialog, const QString& label) {
    for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons()) {
        // Returns straight after the click, which may close the dialog, so the loop doesn't touch
        // its buttons again.
        if (button->text() == label) return button->click();
    }
    ADD_FAILURE() << "no button " << label.toStdString();
}

QStringList noticeTitles(QWidget& view) {
    QStringList titles;
    for (NoticeBar* bar : NoticeHost::of(&view)->bars()) titles << bar->title();
    return titles;
}

class ExportLibraryDialogTest : public ::testing::Test {
protected:
    ExportLibraryDialogTest() {
        view.resize(600, 400);
        view.show();
        DashboardEpisode episode;
        episode.fileName = QStringLiteral("a.mkv");
        episode.setFilePath(QStringLiteral("/m/a.mkv"));
        episodes = std::make_shared<const std::vector<DashboardEpisode>>(std::vector{episode});
    }

    QWidget view;
    // Two of the tests expect this folder to be empty at the end, so nothing else may be put here.
    QTemporaryDir dir;
    // The library's own folder, apart from the one the list is saved in.
    QTemporaryDir appData;
    // Declared after appData because it is opened in that folder; being destroyed in reverse
    // order, it also lets go of the database before the folder is removed.
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(appData.path());
    // Fixes the date in the suggested file name: 31 January 2025 becomes "2025-01-31".
    test::ManualClock clock{QDateTime(QDate(2025, 1, 31), QTime(10, 0))};
    EpisodeRows episodes;
    FilmRows films = std::make_shared<const std::vector<DashboardFilm>>();
    std::vector<ChooserCall> calls;
};

// Choosing JSON and then CSV again writes CSV: the suggestion and the file
// follow the format shown when "Export" is pressed.
TEST_F(ExportLibraryDialogTest, ExportWritesTheChosenFormatAndShowsTheSavedPath) {
    const QString target = dir.filePath(QStringLiteral("list.csv"));
    showExportLibraryDialog(&view, database, episodes, films, clock, answering(target, calls));
    ExportLibraryDialog* dialog = openDialog(view);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export library"));
    EXPECT_EQ(dialog->formatBox()->currentText(), QStringLiteral("CSV"));
    dialog->formatBox()->setCurrentIndex(1);
    dialog->formatBox()->setCurrentIndex(0);
    press(dialog, QStringLiteral("Export"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !noticeTitles(view).isEmpty(); }, 5000));
    EXPECT_EQ(noticeTitles(view), QStringList{QStringLiteral("Library list exported")});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, QStringLiteral("Save the library list"));
    EXPECT_TRUE(calls[0].suggestedPath.endsWith(QStringLiteral("/vlx-library-list-2025-01-31.csv")));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // A line starts with the kind of entry, then the file name and the full path.
    EXPECT_TRUE(written.readAll().contains("episode,a.mkv,/m/a.mkv,"));
}

TEST_F(ExportLibraryDialogTest, CancelledSaveWritesNothingAndSaysNothing) {
    // Two spaces rather than an empty string: a blank answer has to count as cancelled too.
    showExportLibraryDialog(&view, database, episodes, films, clock, answering(QStringLiteral("  "), calls));
    ExportLibraryDialog* dialog = openDialog(view);
    ASSERT_NE(dialog, nullptr);
    dialog->formatBox()->setCurrentIndex(1);
    press(dialog, QStringLiteral("Export"));

    // No wait is needed, as the question is asked and answered within the click.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].suggestedPath.endsWith(QStringLiteral(".json")));
    EXPECT_TRUE(noticeTitles(view).isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ExportLibraryDialogTest, FailedWriteShowsTheErrorNotice) {
    // The parent folder doesn't exist, so the file can't be created. The empty folder at the end
    // shows that the export doesn't create the missing one either.
    const QString target = dir.filePath(QStringLiteral("no such folder/list.csv"));
    showExportLibraryDialog(&view, database, episodes, films, clock, answering(target, calls));
    ExportLibraryDialog* dialog = openDialog(view);
    ASSERT_NE(dialog, nullptr);
    press(dialog, QStringLiteral("Export"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !noticeTitles(view).isEmpty(); }, 5000));
    EXPECT_EQ(noticeTitles(view), QStringList{QStringLiteral("Could not export the list")});
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

}  // namespace
}  // namespace vlx
