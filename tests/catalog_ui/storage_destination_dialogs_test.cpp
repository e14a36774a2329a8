// The quick-add dialogs on a real encrypted library: cancelling stores
// nothing and calls nobody, a refused entry keeps the dialog open with its
// text, and an added tier or source is stored before the caller hears of it.
#include "app/catalog/ui/storage/storage_destination_dialogs.h"
#include "app/core/settings_store.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "app/ui_kit/choice_controls.h"
#include "tests/catalog/library_database_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Opens the dialogs through the functions the app calls, with a counter in place of the caller's
// callback, and checks the outcome in the database itself.
class StorageDestinationDialogsTest : public LibraryDatabaseFixture {
protected:
    void SetUp() override {
        LibraryDatabaseFixture::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        own.appData = dir.filePath(u"appdata"_s);
        // The services take the database, the settings, the folders and the guard from the
        // fixture. `quickAdd` is declared after the members it uses, so it is destroyed before
        // them.
        quickAdd = std::make_unique<StorageDestinationQuickAdd>(
            StorageDestinationQuickAdd::Services{*database, *settings, own, guard});
    }
    template <class Open>
    StorageDestinationDialog* opened(Open open) {
        // Runs the work at once on the calling thread instead of on a background thread. The empty
        // stop token never asks it to stop.
        open(&context, *quickAdd, [](std::function<void(std::stop_token)> work) { work({}); },
             [this] { ++callbacks; });
        // Finds a dialog by type under `context`, so an earlier one must be gone before the next
        // is opened, or the lookup could return the old one.
        auto* dialog = context.findChild<StorageDestinationDialog*>();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    qsizetype rowsIn(const char* table) {
        auto count = database->run([&](DbSession& session) {
            // A table name cannot be bound as a parameter, so it is joined into the statement;
            // callers pass fixed names.
            return session.queryValue(QByteArray("SELECT COUNT(*) FROM ") + table);
        });
        EXPECT_TRUE(count && *count);
        // Returns -1 when the query failed or gave no value, so a failure cannot pass for an empty
        // table in a comparison with 0.
        return count && *count ? std::get<qint64>(**count) : -1;
    }

    QWidget context;
    std::unique_ptr<SettingsStore> settings;
    OwnFolders own;
    PathAccessGuard guard;
    std::unique_ptr<StorageDestinationQuickAdd> quickAdd;
    int callbacks = 0;
};

TEST_F(StorageDestinationDialogsTest, CancelStoresNothingAndCallsNobody) {
    // Both functions have the same signature, so one loop covers the tier dialog and the source
    // dialog.
    for (auto open : {&addStorageTierFromDialog, &addRemoteSourceFromDialog}) {
        QPointer<StorageDestinationDialog> dialog = opened(open);
        ASSERT_TRUE(dialog);
        // Fills in both fields, so that cancelling has a complete entry to throw away.
        QTest::keyClicks(dialog->nameBox(), u"Archive"_s);
        QTest::keyClicks(dialog->mountPathBox(), u"/mnt/archive"_s);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        // Waits for the deletion as well, since the next round looks up its dialog under the same
        // parent.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    }
    EXPECT_EQ(rowsIn("storage_tiers"), 0);
    EXPECT_EQ(rowsIn("storage_source_configs"), 0);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(StorageDestinationDialogsTest, ATierIsStoredWithTheChosenTypeBeforeTheCallerHearsOfIt) {
    QPointer<StorageDestinationDialog> dialog = opened(&addStorageTierFromDialog);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), u"Add storage tier"_s);
    EXPECT_EQ(dialog->addButton()->text(), u"Add tier"_s);
    EXPECT_EQ(dialog->nameBox()->placeholderText(), u"e.g. Fast SSD, Archive HDD"_s);
    // The tier dialog has no connection field at all, so the getter returns null; the source
    // dialog has one.
    EXPECT_EQ(dialog->connectionBox(), nullptr);
    // The preselected type is not the first in the list. Pressing Home further down therefore
    // makes a real change, from HDD to SSD.
    EXPECT_EQ(dialog->kindBox()->currentText(), u"HDD"_s);

    QTest::keyClicks(dialog->nameBox(), u"Fast SSD"_s);
    // The root folder is a mount path the dialog has to refuse.
    QTest::keyClicks(dialog->mountPathBox(), u"/"_s);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    // A refusal keeps the dialog and what was typed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && !dialog->problemLabel()->isHidden(); }, 5000));
    EXPECT_TRUE(dialog->problemLabel()->text().startsWith(u"The mount path can't be used"_s));
    EXPECT_EQ(dialog->nameBox()->text(), u"Fast SSD"_s);
    EXPECT_EQ(rowsIn("storage_tiers"), 0);

    // setText() replaces the refused "/", while typing would add to it. The name is left alone, so
    // the stored "Fast SSD" is the text that survived the refusal.
    dialog->mountPathBox()->setText(dir.filePath(u"fast"_s));
    QTest::keyClick(dialog->kindBox(), Qt::Key_Home);  // the first type, "SSD"
    EXPECT_EQ(dialog->kindBox()->currentText(), u"SSD"_s);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    // A count of exactly 1 also shows that the refused attempt did not call back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return callbacks == 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    auto stored = database->run([](DbSession& session) { return allStorageTiers(session); });
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->front().name, u"Fast SSD"_s);
    // The box shows "SSD", but the row holds the lower-case key "ssd".
    EXPECT_EQ(stored->front().tierType, u"ssd"_s);
    EXPECT_EQ(stored->front().mountPath, dir.filePath(u"fast"_s));
}

// Leaves the connection field untouched. The stored value must then be absent, not an empty
// string, so code reading the row can tell by has_value() that none was given.
TEST_F(StorageDestinationDialogsTest, ASourceWithAnEmptyConnectionStringStoresNone) {
    QPointer<StorageDestinationDialog> dialog = opened(&addRemoteSourceFromDialog);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), u"Add remote source"_s);
    EXPECT_EQ(dialog->addButton()->text(), u"Add source"_s);
    EXPECT_EQ(dialog->kindBox()->currentText(), u"SMB"_s);
    ASSERT_NE(dialog->connectionBox(), nullptr);
    QTest::keyClicks(dialog->nameBox(), u"NAS Originals"_s);
    // The test does not create this folder.
    QTest::keyClicks(dialog->mountPathBox(), u"/mnt/nas"_s);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return callbacks == 1; }, 5000));
    // Read after the callback has been counted, so the row must already be stored by then.
    auto stored = database->run([](DbSession& session) { return allStorageSourceConfigs(session); });
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->front().sourceType, u"smb"_s);
    EXPECT_FALSE(stored->front().connectionString.has_value());
}

}  // namespace
}  // namespace vlx::test
