// A delete for good from the Trash tab behind the app lock, as the program
// wires it: the Trash view asks through the gate the shell installs, and the
// gate checks the entry with the real credential service over a secure store
// in the test's folder.
#include "app/safety/lock/pin_service.h"
#include "app/safety/lock/unlock_session.h"
#include "app/safety/ui/protected_action_gate.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/trash/ui/cleanup/trash_view.h"
#include "tests/safety_ui/gate_dialog_answerer.h"
#include "app/ui_kit/notices.h"
#include "tests/trash_ui/cleanup_ui_fixture.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class TrashDeleteLockTest : public CleanupUiTest {
protected:
    void SetUp() override {
        CleanupUiTest::SetUp();
        const auto plain = [](const QByteArray& bytes) -> Result<QByteArray, SecureStoreError> { return bytes; };
        store = std::make_unique<VlxSecureStorage>(dir.filePath(u"support"_s), SecureStoreTransforms{plain, plain});
        pins = std::make_unique<PinService>(store.get(), *settings, clock, WrongAttemptCounters::EraseAction{});
        session = std::make_unique<UnlockSession>(*settings);
        installCredentialGate(ProtectedActionGate(*pins, *session, store.get()).credentialGate());
    }
    void TearDown() override {
        installCredentialGate({});
        EXPECT_TRUE(answerer.unexpected.isEmpty()) << answerer.unexpected.join(u", "_s).toStdString();
        EXPECT_TRUE(answerer.allAnswered());
        CleanupUiTest::TearDown();
    }

    TrashView* openView() {
        TrashViewQuestions questions = TrashViewQuestions::standard();
        questions.confirm = [](QWidget*, const QString&, const QString&, const QString&) { return true; };
        auto* view = new TrashView(services(), questions);
        show(view);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isLoading(); }, 5000));
        return view;
    }
    void deleteForGood(const QString& trashed) {
        auto* button = find<QAbstractButton>(u"trash-delete-"_s + trashed);
        ASSERT_NE(button, nullptr);
        button->click();
    }

    std::unique_ptr<VlxSecureStorage> store;
    std::unique_ptr<PinService> pins;
    std::unique_ptr<UnlockSession> session;
    GateDialogAnswerer answerer;
};

TEST_F(TrashDeleteLockTest, AWrongPinDeletesNothingAndTheRightOneDeletesEveryTimeItIsAsked) {
    ASSERT_TRUE(pins->setPin(u"2468"_s).has_value());
    ASSERT_TRUE(store->writeSecret(u"require_pin_for_delete"_s, u"true"_s).has_value());
    const QString root = addRoot(u"TV"_s);
    const QString first = trashFile(root, u"Show/S01E01.mkv"_s, "one");
    const QString second = trashFile(root, u"Show/S01E02.mkv"_s, "two");
    TrashView* view = openView();

    answerer.enter(u"1357"_s);
    deleteForGood(first);
    EXPECT_EQ(view->statusMessage(), u"That PIN or password is not right, so nothing was deleted."_s);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(*store->readSecret(u"pin_total_failures"_s), u"1"_s);

    answerer.enter(u"2468"_s);
    deleteForGood(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->entries().size() == 1 && !view->isBusy(); }, 5000));
    EXPECT_FALSE(QFile::exists(first));

    // Deletes are asked for every time while the switch is on, even right
    // after a right entry.
    answerer.cancelPrompt();
    deleteForGood(second);
    EXPECT_EQ(answerer.seen, QStringList(3, u"credential-prompt"_s));
    EXPECT_TRUE(answerer.texts.contains(u"Delete a file from the trash"_s));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_FALSE(view->isBusy());
}

// The gate that callers of a delete share when they let it word the refusal
// (the pipeline save, the retention question, the track surgery run).
TEST_F(TrashDeleteLockTest, ConfirmDeleteWithPinAsksAsADeleteAndTellsAWrongEntryUnderTheCallersTitle) {
    ASSERT_TRUE(pins->setPin(u"2468"_s).has_value());
    ASSERT_TRUE(store->writeSecret(u"require_pin_for_delete"_s, u"true"_s).has_value());
    TrashView* view = openView();
    const auto notices = [&] {
        QStringList shown;
        for (NoticeBar* bar : NoticeHost::of(view)->bars()) {
            shown << bar->title();
            for (const QLabel* label : bar->findChildren<QLabel*>(u"vlxNoticeNext"_s)) shown << label->text();
        }
        return shown;
    };
    const auto ask = [&] {
        return confirmDeleteWithPin(view, u"Save a pipeline that deletes original files"_s,
                                    u"Keep the originals to save it without."_s, u"The pipeline was not saved"_s);
    };

    answerer.enter(u"1357"_s);
    EXPECT_FALSE(ask());
    EXPECT_EQ(notices(), QStringList({u"The pipeline was not saved"_s,
                                      u"That PIN or password is not right. Keep the originals to save it without."_s}));
    EXPECT_TRUE(answerer.texts.contains(u"Authentication required"_s));
    EXPECT_TRUE(answerer.texts.contains(u"Save a pipeline that deletes original files"_s));
    EXPECT_EQ(*store->readSecret(u"pin_total_failures"_s), u"1"_s);

    answerer.cancelPrompt();
    EXPECT_FALSE(ask());
    EXPECT_EQ(notices().size(), 2);

    answerer.enter(u"2468"_s);
    EXPECT_TRUE(ask());
    EXPECT_EQ(answerer.seen, QStringList(3, u"credential-prompt"_s));
}

TEST_F(TrashDeleteLockTest, WithoutAnInstalledGateADeleteIsRefused) {
    installCredentialGate({});
    const QString root = addRoot(u"TV"_s);
    const QString trashed = trashFile(root, u"a.mkv"_s, "a");
    openView();
    deleteForGood(trashed);
    EXPECT_TRUE(QFile::exists(trashed));
    EXPECT_TRUE(answerer.seen.isEmpty());
}

}  // namespace
}  // namespace vlx::test
