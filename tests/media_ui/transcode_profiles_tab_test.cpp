/*
 * Runs the custom profiles tab on services made of lambdas: a real test database in the first
 * test, canned answers in the other two. The runner service puts the tab's work on a thread pool
 * local to the test, and results come back through the event loop, so the tests poll with
 * qWaitFor() and drain the pool before reading final counts. Modal dialogs hold up the click that
 * opens them, so their answers are always arranged before that click.
 */
#include "app/db/library_database.h"
#include "app/media/ui/transcode/transcode_profiles_tab.h"
#include "app/ui_kit/basic_controls.h"
#include "tests/catalog/test_database.h"
#include "tests/media_ui/modal_steps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <future>

namespace vlx {
namespace {

using namespace Qt::Literals::StringLiterals;

// ASSERT_NE leaves only this helper when the button is missing. The failure is recorded, but the
// calling test carries on with its next line.
void click(QWidget* within, const QString& name) {
    auto* button = within->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
}

void clickText(QWidget* within, const QString& text) {
    for (auto* button : within->findChildren<QAbstractButton*>()) {
        if (button->text() == text) {
            // Returning straight after the click matters: it may close the dialog, and the other
            // pointers in the list are then not touched again.
            button->click();
            return;
        }
    }
    FAIL() << "no button " << text.toStdString();
}

// Reads the store without going through the tab. The customRows service calls it on a pool thread,
// while the test calls it directly to compare, so those direct reads are not counted as calls on
// the UI thread.
std::vector<TranscodeProfileRow> storedProfiles(LibraryDatabase& database) {
    return database.run([](DbSession& session) { return allTranscodeProfiles(session); }).value();
}

bool onUiThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Creating a profile refuses a nameless form and keeps the editor open, then
// stores the named one; editing it keeps its id; deleting it asks first. The
// store is read and written off the UI thread only.
TEST(TranscodeProfilesTab, CreateEditAndDeleteGoThroughTheStoreOffTheUiThread) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    ASSERT_TRUE(database);
    QThreadPool pool;
    // Atomic because the services may raise it on pool threads while the test's own thread reads
    // it at the end.
    std::atomic_int callsOnUiThread = 0;
    TranscodeProfilesServices services;
    services.customRows = [&]() -> std::optional<std::vector<TranscodeProfileRow>> {
        if (onUiThread()) ++callsOnUiThread;
        return storedProfiles(*database);
    };
    // An empty optional reports success and a text reports the failure; deleteProfile below
    // answers in the same way.
    services.saveProfile = [&](TranscodeProfileRow& row) -> std::optional<QString> {
        if (onUiThread()) ++callsOnUiThread;
        const auto saved = saveTranscodeProfile(*database, row);
        return saved ? std::nullopt : std::optional<QString>(saved.error().message);
    };
    services.deleteProfile = [&](qint64 id) -> std::optional<QString> {
        if (onUiThread()) ++callsOnUiThread;
        if (!database->run([id](DbSession& session) { return deleteTranscodeProfile(session, id); }))
            return u"delete failed"_s;
        return std::nullopt;
    };
    services.gpuReport = [] { return QtFuture::makeReadyFuture(GpuCapabilityReport{}); };
    // A default-made stop token never asks for a stop, so work handed to the pool runs to its end.
    services.runner = [&pool](std::function<void(std::stop_token)> work) {
        pool.start([work = std::move(work)] { work({}); });
    };
    TranscodeProfilesTab tab(services);
    tab.show();

    QString fixMessage;
    {
        // The editor is listed twice because the nameless form is refused: first "done" with no
        // name, then the message, then the same editor again with a name filled in.
        test::ModalSteps steps({{u"transcode-profile-editor"_s, [](QWidget* editor) {
                               EXPECT_EQ(editor->windowTitle(), u"Create custom profile"_s);
                               click(editor, u"profile-editor-done"_s);
                           }},
                          {u"profile-fix-dialog"_s, [&](QWidget* box) {
                               fixMessage = qobject_cast<QMessageBox*>(box)->text();
                               clickText(box, u"Close"_s);
                           }},
                          {u"transcode-profile-editor"_s, [](QWidget* editor) {
                               // The spaces around the name are deliberate: "  Phone  " is
                               // expected in the store as "Phone".
                               editor->findChild<QLineEdit*>(u"profile-name"_s)->setText(u"  Phone  "_s);
                               click(editor, u"profile-editor-done"_s);
                           }}});
        click(&tab, u"create-custom-profile"_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps.done(); }, 10000));
    }
    EXPECT_EQ(fixMessage, u"Profile name is required."_s);
    // The edit button exists only once the saved profile has been read back into the list, so its
    // arrival marks the end of save and reload.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return tab.findChild<QToolButton*>(u"custom-profile-edit"_s) != nullptr; }, 10000));
    std::vector<TranscodeProfileRow> rows = storedProfiles(*database);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().name, u"Phone"_s);
    EXPECT_EQ(rows.front().targetVideoCodec, u"hevc"_s);
    const qint64 id = rows.front().id;
    EXPECT_GT(id, 0);

    // Rows dropped by a reload can linger until their deferred delete runs. Flushing it keeps the
    // next lookup by name from finding an outdated edit button.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    {
        test::ModalSteps steps({{u"transcode-profile-editor"_s, [](QWidget* editor) {
                               EXPECT_EQ(editor->windowTitle(), u"Edit profile"_s);
                               auto* name = editor->findChild<QLineEdit*>(u"profile-name"_s);
                               EXPECT_EQ(name->text(), u"Phone"_s);
                               name->setText(u"Phone 720p"_s);
                               click(editor, u"profile-editor-done"_s);
                           }}});
        click(&tab, u"custom-profile-edit"_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps.done(); }, 10000));
    }
    // Saving happens on the pool after the editor closes, so the store is polled until the new
    // name appears. Calling front() relies on the edit keeping the single row in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedProfiles(*database).front().name == u"Phone 720p"_s; }, 10000));
    rows = storedProfiles(*database);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().id, id);

    // Cancelling the question keeps the profile; "Delete" removes it from the store and the list.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return tab.findChild<QWidget*>(u"custom-profile-%1"_s.arg(id)) != nullptr; }, 10000));
    // The order carries the check: after "Cancel" the second round can only find a delete button
    // to click if the profile is still listed.
    for (const QString& answer : {u"Cancel"_s, u"Delete"_s}) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Queued before the click because the message box runs its own event loop inside click().
        // That loop fires the timer, and by then the box is the active modal widget.
        QTimer::singleShot(0, [answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            clickText(box, answer);
        });
        click(&tab, u"custom-profile-delete"_s);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedProfiles(*database).empty(); }, 10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return tab.findChild<QWidget*>(u"custom-profile-%1"_s.arg(id)) == nullptr; }, 10000));
    // Makes the count final, and ensures that no job still uses the locals captured by reference
    // when the test returns.
    pool.waitForDone();
    EXPECT_EQ(callsOnUiThread.load(), 0);
}

// A delete the store refuses leaves the list as it was: no new read.
TEST(TranscodeProfilesTab, AFailedDeleteDoesNotReloadTheList) {
    QThreadPool pool;
    std::atomic_int reads = 0;
    std::atomic_int deletes = 0;
    TranscodeProfileRow phone;
    phone.id = 7;
    phone.name = u"Phone"_s;
    TranscodeProfilesServices services;
    // Each read returns the same profile, so a needless reload would not change what the tab
    // shows. Only this counter gives it away.
    services.customRows = [&]() -> std::optional<std::vector<TranscodeProfileRow>> {
        ++reads;
        return std::vector<TranscodeProfileRow>{phone};
    };
    services.deleteProfile = [&](qint64) -> std::optional<QString> {
        ++deletes;
        return u"database is locked"_s;
    };
    services.gpuReport = [] { return QtFuture::makeReadyFuture(GpuCapabilityReport{}); };
    services.runner = [&pool](std::function<void(std::stop_token)> work) {
        pool.start([work = std::move(work)] { work({}); });
    };
    TranscodeProfilesTab tab(services);
    tab.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.findChild<QWidget*>(u"custom-profile-7"_s) != nullptr; }, 10000));
    // The baseline: opening the tab reads the list once, and the same number is expected after the
    // refused delete.
    ASSERT_EQ(reads.load(), 1);

    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        clickText(box, u"Delete"_s);
    });
    click(&tab, u"custom-profile-delete"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return deletes.load() == 1; }, 10000));
    // The delete's answer is posted back; a reload would start a read from there.
    pool.waitForDone();
    QCoreApplication::sendPostedEvents();
    // The first drain lets the delete finish, the event pass delivers its answer, and this second
    // drain lets a read started by that answer reach the counter.
    pool.waitForDone();
    EXPECT_EQ(reads.load(), 1);
    EXPECT_NE(tab.findChild<QWidget*>(u"custom-profile-7"_s), nullptr);
}

// Until the custom profiles are read the tab shows a ring, not the text that
// says there are none; "Create custom profile" is the tab's primary button.
TEST(TranscodeProfilesTab, ARingStandsForTheCustomProfilesUntilTheyAreRead) {
    QThreadPool pool;
    std::promise<void> release;
    // A shared_future can be copied, which the lambda needs because std::function demands a
    // copyable callable; a plain std::future can only be moved.
    std::shared_future<void> released = release.get_future().share();
    TranscodeProfilesServices services;
    services.customRows = [released]() -> std::optional<std::vector<TranscodeProfileRow>> {
        // Parks the pool thread until the test releases it, so the loading state holds for as long
        // as the checks need, with no race against a fast read.
        released.wait();
        // An empty list, not an empty optional: the read worked and there are no profiles, which
        // is the case the "No custom profiles yet." text stands for.
        return std::vector<TranscodeProfileRow>{};
    };
    services.gpuReport = [] { return QtFuture::makeReadyFuture(GpuCapabilityReport{}); };
    services.runner = [&pool](std::function<void(std::stop_token)> work) {
        pool.start([work = std::move(work)] { work({}); });
    };
    TranscodeProfilesTab tab(services);
    tab.show();
    const auto saysNone = [&] {
        for (const QLabel* label : tab.findChildren<QLabel*>()) {
            if (label->text().startsWith(u"No custom profiles yet."_s)) return true;
        }
        return false;
    };
    // Naming the type in findChild() is the check itself: a button with this name but of another
    // class would not be found.
    EXPECT_NE(tab.findChild<PrimaryButton*>(u"create-custom-profile"_s), nullptr);
    EXPECT_NE(tab.findChild<QWidget*>(u"custom-profiles-loading"_s), nullptr);
    EXPECT_FALSE(saysNone());

    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saysNone(); }, 10000));
    // findChild() also finds a widget that is only waiting for its deferred delete, so that is run
    // before looking for the ring.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tab.findChild<QWidget*>(u"custom-profiles-loading"_s), nullptr);
    pool.waitForDone();
}

}  // namespace
}  // namespace vlx
