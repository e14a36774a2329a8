// The queue dialog's originals block on a real encrypted library with the
// real quick-add dialogs: a tier or source added from inside the dialog is
// listed at once (not chosen), the chosen one reaches the queue request, a
// picked folder that cannot take originals keeps "Start transcode" off, and a
// deleting choice is asked about before anything is queued.
#include "app/catalog/ui/storage/storage_destination_dialogs.h"
#include "app/core/settings_store.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "app/media/ui/transcode/original_deletion_question.h"
#include "app/media/ui/transcode/queue_transcode_dialog.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/ui_kit/choice_controls.h"
#include "tests/catalog/library_database_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Matches the whole label exactly and gives null when no button has it. The tests click the result
// directly, so the labels they pass must follow the dialog's wording.
QRadioButton* radioIn(QWidget& dialog, const QString& text) {
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

// The tests never show the dialog, so isVisible() would be false for every label. isVisibleTo()
// asks instead whether the label would appear if the dialog were shown, which tells a hidden line
// from an offered one.
bool showsText(QWidget& dialog, const QString& text) {
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == text && label->isVisibleTo(&dialog)) return true;
    }
    return false;
}

class QueueOriginalsTest : public LibraryDatabaseFixture {
protected:
    void SetUp() override {
        // Must run first: the lines below already use the dir and database that the base fixture
        // prepares.
        LibraryDatabaseFixture::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        own.appData = dir.filePath(u"appdata"_s);
        // Takes the database, settings, folders and guard, so it is built after them. It is also
        // declared after settings, own and guard, and is therefore destroyed before them.
        quickAdd = std::make_unique<StorageDestinationQuickAdd>(
            StorageDestinationQuickAdd::Services{*database, *settings, own, guard});
        candidate.filePath = dir.filePath(u"Film.mp4"_s);
        candidate.fileName = u"Film.mp4"_s;
    }

    QueueOriginalsServices services() {
        // Runs the work at once on the calling thread, with an empty stop token that never asks it
        // to stop. Adding a destination thus needs no worker thread in these tests.
        const BackgroundRunner inline_ = [](std::function<void(std::stop_token)> work) { work({}); };
        QueueOriginalsServices made;
        // Reads both tables anew on each call, so a destination stored through one dialog is found
        // by the next load, in the same dialog or in a later one.
        made.loadDestinations = [this] {
            OriginalsDestinations read;
            read.tiers = database->run([](DbSession& s) { return allStorageTiers(s); }).value();
            read.sources = database->run([](DbSession& s) { return allStorageSourceConfigs(s); }).value();
            return read;
        };
        made.addStorageTier = [this, inline_](QWidget* context, std::function<void()> onAdded) {
            addStorageTierFromDialog(context, *quickAdd, inline_, std::move(onAdded));
        };
        made.addRemoteSource = [this, inline_](QWidget* context, std::function<void()> onAdded) {
            addRemoteSourceFromDialog(context, *quickAdd, inline_, std::move(onAdded));
        };
        // Reads pickedFolder when the picker is asked, not when the services are made, so a test
        // can change the answer between two clicks in the same open dialog.
        made.pickFolder = [this](QWidget*) { return pickedFolder; };
        return made;
    }

    // Each call gives an independent dialog with freshly made services. What a second dialog knows
    // of an earlier one comes from the database, not from widgets left over.
    std::unique_ptr<QueueTranscodeDialog> dialog() {
        return std::make_unique<QueueTranscodeDialog>(candidate, std::vector<TranscodeProfile>{*builtInProfileById(-2)},
                                                      0, -2, std::nullopt, services());
    }

    std::unique_ptr<SettingsStore> settings;
    OwnFolders own;
    PathAccessGuard guard;
    std::unique_ptr<StorageDestinationQuickAdd> quickAdd;
    TranscodeEstimate candidate;
    std::optional<QString> pickedFolder;
};

TEST_F(QueueOriginalsTest, AddedDestinationIsListedAndTheChosenOneIsQueued) {
    struct Case {
        QString option;
        QString emptyLine;
        QString addButton;
        QString list;
        QString itemLabel;  // %1: the mount path
    };
    // Both rows go through the same steps. The tier label has a %1 for the mount path, while
    // "Archive (smb)" has none, so arg() leaves that text as it is.
    const std::vector<Case> cases{
        {u"Move to storage tier"_s, u"No storage tiers configured yet."_s, u"originals-add-tier"_s,
         u"originals-tier"_s, u"Archive (%1)"_s},
        {u"Move to remote storage"_s, u"No remote sources configured yet."_s, u"originals-add-source"_s,
         u"originals-source"_s, u"Archive (smb)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option.toStdString());
        // The list's object name doubles as the folder name, which gives each case a mount path of
        // its own under dir.
        const QString mount = dir.filePath(c.list);
        ASSERT_TRUE(QDir().mkpath(mount));
        auto queueDialog = dialog();
        radioIn(*queueDialog, c.option)->click();
        EXPECT_TRUE(showsText(*queueDialog, c.emptyLine));
        EXPECT_TRUE(queueDialog->findChild<QCheckBox*>()->isVisibleTo(queueDialog.get()));

        queueDialog->findChild<QPushButton*>(c.addButton)->click();
        // The add dialog is looked up right after the click that opened it, so opening must not
        // block in a nested event loop; otherwise this line would not be reached while the dialog
        // is open.
        auto* add = queueDialog->findChild<StorageDestinationDialog*>();
        ASSERT_NE(add, nullptr);
        QTest::keyClicks(add->nameBox(), u"Archive"_s);
        QTest::keyClicks(add->mountPathBox(), mount);
        add->addButton()->click();

        // Filled in by the wait below, which looks the list up again on each try because it may
        // appear only after the destinations have been reloaded.
        AppComboBox* list = nullptr;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (list = queueDialog->findChild<AppComboBox*>(c.list)) != nullptr; }, 5000));
        EXPECT_FALSE(showsText(*queueDialog, c.emptyLine));
        // One entry holds for the second case too, although both share a database: the tier added
        // in the first pass belongs to the other list.
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->itemText(0), c.itemLabel.arg(mount));
        EXPECT_EQ(list->currentIndex(), -1);  // listed, not chosen

        // Start still produces a choice with nothing picked. Neither id may be set, or originals
        // would go to a destination the user had merely added.
        queueDialog->findChild<QPushButton*>(u"queue-transcode-start"_s)->click();
        ASSERT_TRUE(queueDialog->choice());
        const OriginalHandlingChoice unchosen = queueDialog->choice()->originalHandling;
        EXPECT_FALSE(unchosen.tierId || unchosen.sourceId);

        // A second dialog starts from the stored destinations, so this part also shows that the
        // entry was saved and is listed without adding it again.
        auto again = dialog();
        radioIn(*again, c.option)->click();
        list = again->findChild<AppComboBox*>(c.list);
        ASSERT_NE(list, nullptr);
        // The Home key moves from no selection to the first entry the way a user would, so the
        // choice goes through the widget's own key handling.
        QTest::keyClick(list, Qt::Key_Home);
        // A click toggles the box. It has to start checked for keepFolders to come out false at
        // the end of the case.
        again->findChild<QCheckBox*>()->click();  // folder structure off
        again->findChild<QPushButton*>(u"queue-transcode-start"_s)->click();
        ASSERT_TRUE(again->choice());
        const OriginalHandlingChoice chosen = again->choice()->originalHandling;
        // The id is given out when the row is stored, so the expected value is read from the
        // block's loaded destinations instead of being written here as a number.
        const std::optional<qint64> storedId = c.list == u"originals-tier"_s
                                                   ? again->findChild<QueueOriginalsBlock*>()->destinations().tiers[0].id
                                                   : again->findChild<QueueOriginalsBlock*>()->destinations().sources[0].id;
        EXPECT_EQ(c.list == u"originals-tier"_s ? chosen.tierId : chosen.sourceId, storedId);
        EXPECT_EQ(chosen.kind, c.list == u"originals-tier"_s ? OriginalHandling::moveToTier
                                                             : OriginalHandling::moveToSource);
        EXPECT_FALSE(chosen.keepFolders);
    }
}

TEST_F(QueueOriginalsTest, PickedFolderMustBeAbleToTakeOriginals) {
    auto queueDialog = dialog();
    auto* start = queueDialog->findChild<QPushButton*>(u"queue-transcode-start"_s);
    radioIn(*queueDialog, u"Move to custom folder"_s)->click();
    EXPECT_TRUE(start->isEnabled());  // an empty folder is the queue's to report

    // An existing folder that the dialog must not accept. The path is still written into the box,
    // so the user sees what was turned down, while Start goes off.
    pickedFolder = u"/etc"_s;
    queueDialog->findChild<QPushButton*>(u"originals-browse"_s)->click();
    EXPECT_EQ(queueDialog->findChild<QLineEdit*>(u"originals-custom-folder"_s)->text(), u"/etc"_s);
    EXPECT_FALSE(start->isEnabled());

    // A new version does not touch the original, so the folder does not matter.
    radioIn(*queueDialog, u"Keep both (new version)"_s)->click();
    EXPECT_TRUE(start->isEnabled());
    // Replacing brings the original back into play with /etc still in the box, so Start goes off
    // again without the folder being picked anew.
    radioIn(*queueDialog, u"Replace original"_s)->click();
    EXPECT_FALSE(start->isEnabled());

    pickedFolder = std::nullopt;  // a cancelled picker changes nothing
    queueDialog->findChild<QPushButton*>(u"originals-browse"_s)->click();
    EXPECT_FALSE(start->isEnabled());

    // The folder is created before it is offered, so the picker answers with a directory that
    // exists, and Start comes back on.
    pickedFolder = dir.filePath(u"originals"_s);
    ASSERT_TRUE(QDir().mkpath(*pickedFolder));
    queueDialog->findChild<QPushButton*>(u"originals-browse"_s)->click();
    ASSERT_TRUE(start->isEnabled());
    start->click();
    ASSERT_TRUE(queueDialog->choice());
    EXPECT_EQ(queueDialog->choice()->originalHandling.kind, OriginalHandling::moveToCustomPath);
    EXPECT_EQ(queueDialog->choice()->originalHandling.customPath, pickedFolder);
}

// Without a folder picker "Browse…" is shown disabled with the reason; the
// folder can still be typed.
TEST_F(QueueOriginalsTest, WithoutAFolderPickerBrowseIsOfferedDisabledWithTheReason) {
    QueueOriginalsServices without = services();
    // Has to be cleared before the services are moved into the dialog; an empty function is how
    // the dialog learns that there is no picker.
    without.pickFolder = nullptr;
    QueueTranscodeDialog queueDialog(candidate, std::vector<TranscodeProfile>{*builtInProfileById(-2)}, 0, -2,
                                     std::nullopt, std::move(without));
    radioIn(queueDialog, u"Move to custom folder"_s)->click();
    auto* browse = queueDialog.findChild<QPushButton*>(u"originals-browse"_s);
    ASSERT_NE(browse, nullptr);
    EXPECT_FALSE(browse->isEnabled());
    EXPECT_EQ(browse->toolTip(), u"Not part of this build yet"_s);
    EXPECT_TRUE(queueDialog.findChild<QLineEdit*>(u"originals-custom-folder"_s)->isEnabled());
}

TEST_F(QueueOriginalsTest, DeletingChoiceIsAskedAboutBeforeItIsQueued) {
    auto queueDialog = dialog();
    const QString warning = u"Warning: The original file will be permanently deleted after transcoding."_s;
    EXPECT_FALSE(showsText(*queueDialog, warning));
    radioIn(*queueDialog, u"Delete original (not recommended)"_s)->click();
    EXPECT_TRUE(showsText(*queueDialog, warning));
    // Start alone only records the choice. The question is asked by askBeforeDeletingOriginal()
    // further down, which needs no more than the request and a parent widget.
    queueDialog->findChild<QPushButton*>(u"queue-transcode-start"_s)->click();
    ASSERT_TRUE(queueDialog->choice());
    TranscodeEnqueueRequest deleting = *queueDialog->choice();
    ASSERT_EQ(deleting.originalHandling.kind, OriginalHandling::deleteOriginal);
    TranscodeEnqueueRequest keeping = deleting;
    keeping.originalHandling = {};
    // Still carries deleteOriginal, but its output is a new version beside the original. It must
    // count as not deleting, so the question has to look at the output mode as well as the
    // handling kind.
    TranscodeEnqueueRequest version = deleting;
    version.outputMode = TranscodeOutputMode::spawnVersion;

    struct Case {
        const TranscodeEnqueueRequest* request;
        DeleteAuthResult gateAnswer;
        OriginalDeletionAnswer expected;
        bool asked;
    };
    // The two rows that must not ask are given a gate that would answer wrongCredential. If the
    // gate were consulted by mistake, the result would differ from notAsked.
    const std::vector<Case> cases{
        {&deleting, DeleteAuthResult::allowed, OriginalDeletionAnswer::allowed, true},
        {&deleting, DeleteAuthResult::wrongCredential, OriginalDeletionAnswer::wrongCredential, true},
        {&deleting, DeleteAuthResult::cancelled, OriginalDeletionAnswer::cancelled, true},
        {&keeping, DeleteAuthResult::wrongCredential, OriginalDeletionAnswer::notAsked, false},
        {&version, DeleteAuthResult::wrongCredential, OriginalDeletionAnswer::notAsked, false},
    };
    for (const Case& c : cases) {
        // Stays empty unless the gate is called, which is how a case tells "asked" from "not
        // asked". The gate refers to this pass's locals, so it must not be called after the pass;
        // the next install, or the empty one after the loop, replaces it.
        std::optional<QString> askedWith;
        CredentialGate gate;
        gate.authenticateDelete = [&](QWidget*, const QString& lead) {
            askedWith = lead;
            return c.gateAnswer;
        };
        installCredentialGate(gate);
        EXPECT_EQ(askBeforeDeletingOriginal(queueDialog.get(), *c.request), c.expected);
        EXPECT_EQ(askedWith.has_value(), c.asked);
        if (askedWith) {
            EXPECT_TRUE(askedWith->startsWith(u"This conversion deletes the original file when it finishes."_s));
        }
    }
    installCredentialGate({});
    // Without an installed gate nobody could ask, so a deletion is refused.
    EXPECT_EQ(askBeforeDeletingOriginal(queueDialog.get(), deleting), OriginalDeletionAnswer::cancelled);
}

}  // namespace
}  // namespace vlx::test
