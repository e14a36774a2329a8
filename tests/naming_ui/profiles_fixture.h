#pragma once

#include "app/db/library_database.h"
#include "app/naming/ui/profiles/rename_profiles_controller.h"
#include "app/ui_kit/notices.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>

namespace vlx::test {

// A notice bar as a test reads it.
struct RecordedNotice {
    QString title;
    NoticeSeverity severity = NoticeSeverity::Info;
    QString text;  // every label of the bar, joined by line breaks
    std::chrono::milliseconds shownFor{0};
};

// A question the flows asked, with its title and suggestion.
struct AskedFile {
    QString title;
    QString suggestedName;
};

// The rename profiles screens over a real encrypted library in a temporary
// folder and real files; the user's answers and the profile editor are
// scripted, and notices stay up until the test has read them.
class ProfilesScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RenameProfilesServices services(bool seeds = false);
    // Shows `screen` in the test's window and records its notices.
    void show(QWidget* screen);
    bool waitForNotice(const QString& title) const;
    const std::vector<RecordedNotice>& notices() const { return *notices_; }

    qint64 store(RenameProfile profile);
    std::vector<RenameProfile> stored() const;
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    ManualClock clock;
    BackgroundThreads background;
    std::unique_ptr<QWidget> window;

    std::deque<std::optional<QString>> savePaths;
    std::deque<std::optional<QString>> openPaths;
    std::deque<bool> deleteAnswers;
    std::deque<std::optional<QString>> exportAnswers;
    std::deque<std::optional<QString>> importAnswers;
    std::deque<std::optional<RenameProfile>> editorAnswers;
    std::vector<AskedFile> askedSaves;
    QStringList askedDeletes;
    std::vector<ProfileDeletePlace> askedDeletePlaces;
    QStringList exportedDocuments;  // what the export dialog was shown
    QStringList copied;
    std::vector<std::optional<RenameProfile>> edited;  // what the editor was opened on

private:
    std::shared_ptr<std::vector<RecordedNotice>> notices_ = std::make_shared<std::vector<RecordedNotice>>();
};

}  // namespace vlx::test
