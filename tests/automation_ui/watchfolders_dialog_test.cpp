// The Watchfolders screen offscreen over the real watch folder service,
// template store and encrypted database: a folder's card offers every
// pipeline, and choosing one stores it on the folder's row, as does choosing
// none.
#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/triggers/watchfolder_routing.h"
#include "app/automation/triggers/watchfolder_service.h"
#include "app/automation/ui/watchfolders_dialog.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/watchfolder_configs.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class WatchfoldersDialogTest : public ::testing::Test {
protected:
    // The service is put together here because it takes the address of `guard` and the runner of
    // `threads`, both members of the fixture.
    void SetUp() override {
        WatchfolderServiceParts parts;
        parts.database = database;
        parts.guard = &guard;
        parts.runInBackground = threads.runner();
        service = std::make_unique<WatchfolderService>(std::move(parts));
    }
    // Work in the background may still use the service, so the threads are closed while it exists.
    void TearDown() override {
        threads.close();
        service.reset();
    }

    // Reads the folder's pipeline from the database, past the dialog and the service. A failed
    // read, a missing row and a row without a pipeline all give nullopt, so an empty result alone
    // does not prove that the folder is still stored.
    std::optional<qint64> storedPipeline(qint64 folderId) {
        auto row = database->run([folderId](DbSession& session) { return watchfolderConfigById(session, folderId); });
        return row && *row ? (*row)->pipelineTemplateId : std::nullopt;
    }
    // Waits for the folder's card, drawn after the last pick, to offer
    // `entries` with the one at `shown` chosen, then picks the one at `index`.
    void choose(WatchfoldersDialog& dialog, qint64 folderId, int entries, int shown, int index) {
        QComboBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            box = dialog.findChild<QComboBox*>(u"watchfolder-pipeline-"_s + QString::number(folderId));
            // After a pick the card is drawn anew with another box. Refusing the box picked last,
            // and asking for the expected count and choice, keeps the test from acting on the old
            // one.
            return box && box != picked && box->count() == entries && box->currentIndex() == shown;
        }, 5000));
        box->setCurrentIndex(index);
        // Setting the index is silent as far as activated() goes, since Qt keeps that signal for a
        // user's pick; it is sent by hand to make this one count.
        Q_EMIT box->activated(index);
        picked = box;
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    SettingsStore settings{dir.filePath(u"settings.json"_s)};
    PipelineTemplateStore store{*database, settings};
    // Asks the store for the templates through a callback, so pipelines saved after the fixture
    // was built are offered too.
    WatchfolderRouting routing{*database, [this] { return store.listTemplates(); }};
    PathAccessGuard guard;
    test::BackgroundThreads threads;
    std::unique_ptr<WatchfolderService> service;
    // A QPointer turns null when the old box is destroyed. A plain pointer could match a new box
    // that happens to get the same address, and choose() would then wait in vain.
    QPointer<QComboBox> picked;
};

TEST_F(WatchfoldersDialogTest, AChosenPipelineIsStoredOnTheFolder) {
    PipelineTemplate tidy;
    tidy.name = u"Tidy"_s;
    tidy.stepsJson = uR"([{"kind":"lookup"}])"_s;
    const auto saved = store.savePipelineTemplate(tidy);
    ASSERT_TRUE(saved);
    WatchfolderConfig folder;
    folder.sourcePath = dir.filePath(u"in"_s);
    // Saving also gives `folder` its id, which names the card's widgets and finds the row again
    // below.
    ASSERT_TRUE(saveWatchfolderConfig(*database, folder));

    const auto choices = routing.pipelineChoices();
    // The pipeline's place is looked up by id, so the test does not depend on which others are
    // listed or in what order.
    const auto tidyAt = std::find_if(choices.begin(), choices.end(), [&](const auto& each) { return each.first == saved->id; });
    ASSERT_NE(tidyAt, choices.end());
    const int entries = static_cast<int>(choices.size()) + 1;  // "None" first

    // Picking an entry ends in routeTo(), which writes the pipeline, or none, to the folder's row.
    WatchfoldersDialog dialog({*service, threads.runner(), [this] { return routing.pipelineChoices(); }, {},
                               [this](qint64 id, std::optional<qint64> pipeline) { return routing.routeTo(id, pipeline); }});
    dialog.show();
    // The list of choices lacks the "None" entry, so places in the box are one higher: index 2 in
    // `choices` is index 3 in the box.
    const int tidyIndex = static_cast<int>(tidyAt - choices.begin()) + 1;
    choose(dialog, folder.id, entries, 0, tidyIndex);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedPipeline(folder.id) == saved->id; }, 5000));

    // Expecting `tidyIndex` as the shown entry also checks that the redrawn card displays what was
    // just stored.
    choose(dialog, folder.id, entries, tidyIndex, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !storedPipeline(folder.id).has_value(); }, 5000));
}

// The folder's row goes only when the question is answered "Remove".
TEST_F(WatchfoldersDialogTest, AFolderIsRemovedOnlyOnceTheQuestionIsAccepted) {
    WatchfolderConfig folder;
    folder.sourcePath = dir.filePath(u"in"_s);
    ASSERT_TRUE(saveWatchfolderConfig(*database, folder));
    // True only if the read succeeded and found the row, so a failed read counts as not stored.
    const auto stored = [&] {
        auto row = database->run([&](DbSession& session) { return watchfolderConfigById(session, folder.id); });
        return row && row->has_value();
    };
    WatchfoldersDialog dialog({*service, threads.runner(), [this] { return routing.pipelineChoices(); }, {},
                               [this](qint64 id, std::optional<qint64> pipeline) { return routing.routeTo(id, pipeline); }});
    dialog.show();
    // Presses the folder's delete button, waits for the question and presses the button named.
    // Each call opens a new question, so it can be answered first one way and then the other.
    const auto answer = [&](const QString& button) {
        QAbstractButton* remove = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return (remove = dialog.findChild<QAbstractButton*>(u"watchfolder-delete-"_s + QString::number(folder.id)));
        }, 5000));
        remove->click();
        QAbstractButton* choice = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (choice = dialog.findChild<QAbstractButton*>(button)); }, 5000));
        choice->click();
        // Clears away the answered question if it was left to deleteLater(), so the next call
        // cannot find its buttons in place of the new ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    answer(u"watchfolder-remove-cancel"_s);
    EXPECT_TRUE(stored());
    answer(u"watchfolder-remove-confirm"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !stored(); }, 5000));
}

// The card's pipeline box and its delete button lie inside the dialog, at
// the size it opens with and at its smallest; a long folder path does not
// widen the dialog past the size it opens with.
TEST_F(WatchfoldersDialogTest, AFoldersCardFitsInsideTheDialog) {
    WatchfolderConfig folder;
    // Thirty times the ten characters of "Downloads/" make a path of over 300 characters. The
    // folder need not exist on disk, as only its row is stored.
    folder.sourcePath = dir.filePath(u"Downloads/"_s.repeated(30) + u"in"_s);
    ASSERT_TRUE(saveWatchfolderConfig(*database, folder));
    WatchfoldersDialog dialog({*service, threads.runner(), [this] { return routing.pipelineChoices(); }, {},
                               [this](qint64 id, std::optional<qint64> pipeline) { return routing.routeTo(id, pipeline); }});
    dialog.show();
    const QString id = QString::number(folder.id);
    QWidget* pipeline = nullptr;
    QWidget* remove = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        pipeline = dialog.findChild<QComboBox*>(u"watchfolder-pipeline-"_s + id);
        remove = dialog.findChild<QAbstractButton*>(u"watchfolder-delete-"_s + id);
        return pipeline != nullptr && remove != nullptr && remove->isVisible();
    }, 5000));
    // The layout of the card just shown, as the next paint would have it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The width is checked by itself because the loop below measures against the dialog: a card
    // that had stretched the dialog would still fit inside it.
    EXPECT_LE(dialog.minimumSizeHint().width(), 880);
    for (const bool smallest : {false, true}) {
        // The first round keeps the opening size, the second shrinks the dialog to the smallest
        // size its layout allows.
        if (smallest) dialog.resize(dialog.minimumSizeHint());
        for (QWidget* part : {pipeline, remove}) {
            EXPECT_TRUE(QTest::qWaitFor([&] {
                // The part's corner is mapped into the dialog's coordinates, and the whole
                // rectangle must lie inside, not just the corner. The wait gives the layout time
                // to follow the resize.
                return dialog.rect().contains(QRect(part->mapTo(&dialog, QPoint(0, 0)), part->size()));
            }, 2000)) << part->objectName().toStdString() << " at " << dialog.width() << " wide";
        }
    }
}

// A file handed over while the page is open updates the folder's row, as the
// service does it; the card's tags follow without reopening the page.
TEST_F(WatchfoldersDialogTest, TheCardsFollowTheRowsWhileThePageIsOpen) {
    WatchfolderConfig folder;
    folder.sourcePath = dir.filePath(u"in"_s);
    ASSERT_TRUE(saveWatchfolderConfig(*database, folder));
    WatchfoldersDialogServices services{*service, threads.runner(), [this] { return routing.pipelineChoices(); }, {},
                                        [this](qint64 id, std::optional<qint64> pipeline) {
                                            return routing.routeTo(id, pipeline);
                                        },
                                        database->changes()};
    WatchfoldersDialog dialog(std::move(services));
    dialog.show();
    // Looks for part of a text, since the wanted words may share a label with others, and skips
    // labels of cards that have been replaced.
    const auto shows = [&](const QString& text) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text().contains(text)) return true;
        return false;
    };
    // Without a card on show, the check that "1 files" is absent would pass on an empty page and
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.findChild<QWidget*>(u"watchfolder-card"_s) != nullptr; }, 5000));
    EXPECT_FALSE(shows(u"1 files"_s));
    // The single-digit hour and minute show the format of the tag: 9:05 on 7 March reads "3/7
    // 9:05", with only the minutes padded to two digits.
    const QDateTime at(QDate(2026, 3, 7), QTime(9, 5));
    // Recorded directly in the database, with no call to the dialog, so only the change notice can
    // bring the card up to date.
    ASSERT_TRUE(database->run([&](DbSession& session) { return recordWatchfolderFile(session, folder.id, at); }));
    // Both texts are asked for in the same try, so the time and the count must be on the page
    // together.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows(u"Last: 3/7 9:05"_s) && shows(u"1 files"_s); }, 5000));
}

}  // namespace
}  // namespace vlx
