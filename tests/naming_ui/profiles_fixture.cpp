/*
 * Builds the database and window that a profile screen test runs in, and plays the user's part.
 * The callbacks made by services() take their answers from queues in the fixture, so a test fills
 * those queues before the action that asks. show() parents a screen to the window and swaps the
 * notice scheduler for one that records, and waitForNotice() then reads that record. store() and
 * stored() go to the database directly, past the screens. The callbacks capture the fixture
 * itself, so they must not run after it is gone.
 */
#include "tests/naming_ui/profiles_fixture.h"

#include "tests/catalog/test_database.h"

#include <QDir>
#include <QLabel>
#include <QTest>

namespace vlx::test {
namespace {

// An empty queue gives `none`, so a question the test did not script reads as declined instead of
// blocking. With deleteAnswers holding {true}, the first confirmDelete gets true and the second
// gets false.
template <class T>
T takeFirst(std::deque<T>& answers, T none) {
    if (answers.empty()) return none;
    T next = std::move(answers.front());
    answers.pop_front();
    return next;
}

}  // namespace

void ProfilesScreenTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath(QStringLiteral("appdata")));
    database = openTestDatabase(dir.filePath(QStringLiteral("appdata")));
    window = std::make_unique<QWidget>();
    window->resize(900, 700);
}

void ProfilesScreenTest::TearDown() {
    // The window goes first and takes the screens parented to it along, before the threads and the
    // database they were given are closed.
    window.reset();
    background.close();
    // TearDown also runs when SetUp stopped at its ASSERT, and the pointer is then still null.
    if (database) (void)closeLibraryDatabase(database);
}

RenameProfilesServices ProfilesScreenTest::services(bool seeds) {
    RenameProfileQuestions questions;
    questions.saveFile = [this](QWidget*, const QString& title, const QString& suggested) {
        askedSaves.push_back({title, suggested});
        return takeFirst(savePaths, std::optional<QString>());
    };
    questions.openFile = [this](QWidget*, const QString& title) {
        EXPECT_EQ(title, QStringLiteral("Import profiles"));
        return takeFirst(openPaths, std::optional<QString>());
    };
    questions.confirmDelete = [this](QWidget*, const QString& name, ProfileDeletePlace place) {
        askedDeletes << name;
        askedDeletePlaces.push_back(place);
        return takeFirst(deleteAnswers, false);
    };
    questions.askExport = [this](QWidget*, const QString&, const QString& document) {
        exportedDocuments << document;
        return takeFirst(exportAnswers, std::optional<QString>());
    };
    questions.askImport = [this](QWidget*) { return takeFirst(importAnswers, std::optional<QString>()); };
    questions.copyToClipboard = [this](QWidget*, const QString& text) { copied << text; };
    return RenameProfilesServices{
        database,
        clock,
        background.runner(),
        std::move(questions),
        [this](QWidget*, const std::optional<RenameProfile>& profile) {
            // An empty optional is recorded too, so a test can tell an editor opened on no profile
            // from one that was never opened.
            edited.push_back(profile);
            return takeFirst(editorAnswers, std::optional<RenameProfile>());
        },
        seeds,
    };
}

void ProfilesScreenTest::show(QWidget* screen) {
    screen->setParent(window.get());
    screen->resize(window->size());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    screen->show();
    // The work due after the delay is ignored, so no timer takes a bar down. The lambda shares
    // ownership of the list, which stays valid for as long as the host keeps the scheduler.
    NoticeHost::of(window.get())
        ->setScheduler([shown = notices_](std::chrono::milliseconds delay, QObject* context, std::function<void()>) {
            auto* bar = qobject_cast<NoticeBar*>(context);
            if (bar == nullptr) return;
            QStringList texts;
            for (const QLabel* label : bar->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) texts << label->text();
            }
            shown->push_back({bar->title(), bar->severity(), texts.join(QLatin1Char('\n')), delay});
        });
}

bool ProfilesScreenTest::waitForNotice(const QString& title) const {
    // Searches all notices recorded so far, so one that came before the call counts as well. A
    // repeated title is therefore found at once.
    return QTest::qWaitFor(
        [&] {
            return std::any_of(notices_->begin(), notices_->end(),
                               [&](const RecordedNotice& notice) { return notice.title == title; });
        },
        10000);
}

qint64 ProfilesScreenTest::store(RenameProfile profile) {
    const auto id =
        database->run([&](DbSession& session) { return storeRenameProfile(session, profile, clock.now()); });
    // A failed write marks the test as failed but lets it go on with id 0.
    EXPECT_TRUE(id.has_value());
    return id.value_or(0);
}

// A failed read gives an empty list, the same as a library without profiles.
std::vector<RenameProfile> ProfilesScreenTest::stored() const {
    return database->run([](DbSession& session) { return allRenameProfiles(session); })
        .value_or(std::vector<RenameProfile>{});
}

}  // namespace vlx::test
