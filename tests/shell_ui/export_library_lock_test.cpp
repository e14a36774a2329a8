// "Export database now" behind the app lock, as the program wires it: the
// export asks the gate the shell installs, the gate checks the entry with the
// real credential service, and the export is written from the real library.
#include "app/backups/ui/export_library_now.h"
#include "app/db/audit_log.h"
#include "app/safety/lock/pin_service.h"
#include "app/safety/lock/unlock_session.h"
#include "app/safety/ui/protected_action_gate.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/ui_kit/notices.h"
#include "tests/safety_ui/gate_dialog_answerer.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QFile>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Runs the export against a real PIN service and audit log, with the credential gate installed the
// way exportNow() expects to find it. The gate is built from this fixture's pins and session, so
// TearDown has to take it out before those members are destroyed.
class ExportLibraryLockTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The empty EraseAction means this fixture supplies no erase step for wrong entries, such
        // as the one a test makes on purpose.
        pins = std::make_unique<PinService>(secrets.get(), *settings, clock, WrongAttemptCounters::EraseAction{});
        session = std::make_unique<UnlockSession>(*settings);
        installCredentialGate(ProtectedActionGate(*pins, *session, secrets.get()).credentialGate());
        audit = std::make_unique<AuditLog>(*database, clock);
        window.resize(700, 500);
        // This scheduler drops the callbacks it is given, so no timed work on a notice runs
        // through it and titles() can still read the bars of earlier exports.
        NoticeHost::of(&window)->setScheduler([](std::chrono::milliseconds, QObject*, std::function<void()>) {});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    }
    void TearDown() override {
        installCredentialGate({});
        // Fails a test that met a dialog it did not plan for; the next check fails one whose
        // planned answers were not all used.
        EXPECT_TRUE(answerer.unexpected.isEmpty()) << answerer.unexpected.join(u", "_s).toStdString();
        EXPECT_TRUE(answerer.allAnswered());
        ShellFixture::TearDown();
    }

    void exportNow() {
        ExportLibraryNowSteps steps;
        steps.confirm = &confirmProtectedAction;
        steps.pickFile = [this](QWidget*) {
            // Counts how often the flow got as far as asking for a file, which shows whether a
            // refusal came before or after that question.
            ++savesAsked;
            return exportPath;
        };
        steps.writeExport = [this](const QString& path) {
            return writeLibraryExportFile(*database, *audit, clock, path);
        };
        exportLibraryNow(&window, steps);
    }
    QStringList titles() {
        QStringList shown;
        for (NoticeBar* bar : NoticeHost::of(&window)->bars()) shown << bar->title();
        return shown;
    }

    ManualClock clock;
    std::unique_ptr<PinService> pins;
    std::unique_ptr<UnlockSession> session;
    std::unique_ptr<AuditLog> audit;
    QWidget window;
    GateDialogAnswerer answerer;
    const QString exportPath = dir.filePath(u"library.json.gz"_s);
    int savesAsked = 0;
};

TEST_F(ExportLibraryLockTest, WithoutTheLockQuestionNothingIsAskedOrExported) {
    ASSERT_TRUE(pins->setPin(u"2468"_s).has_value());
    // Leaves steps.confirm unset. Although a picker and a writer are present and a PIN is set, the
    // export must count as unavailable rather than run without asking.
    ExportLibraryNowSteps steps;
    steps.pickFile = [this](QWidget*) {
        ++savesAsked;
        return exportPath;
    };
    steps.writeExport = [this](const QString& path) { return writeLibraryExportFile(*database, *audit, clock, path); };
    EXPECT_FALSE(steps.offered().available());
    exportLibraryNow(&window, steps);
    EXPECT_EQ(savesAsked, 0);
    EXPECT_FALSE(QFile::exists(exportPath));
    EXPECT_EQ(titles(), QStringList{u"Nothing was exported"_s});
}

TEST_F(ExportLibraryLockTest, WithTheLockSetNothingIsExportedUntilTheRightPinIsEntered) {
    ASSERT_TRUE(pins->setPin(u"2468"_s).has_value());

    answerer.cancelPrompt();
    exportNow();
    answerer.enter(u"1357"_s);
    exportNow();
    EXPECT_EQ(savesAsked, 0);
    EXPECT_FALSE(QFile::exists(exportPath));
    // Two refused exports, one cancelled and one with a wrong PIN, are expected to leave a single
    // bar with this title.
    EXPECT_EQ(titles(), QStringList{u"Nothing was exported"_s});
    EXPECT_TRUE(answerer.texts.join(u"\n"_s).contains(u"export the library unencrypted"_s))
        << answerer.texts.join(u"\n"_s).toStdString();

    answerer.enter(u"2468"_s);
    exportNow();
    // The busy dialog comes and goes with the write; it asks nothing.
    answerer.unexpected.removeAll(u"BackupBusyDialog"_s);
    // Still 1 after three exports: the file question comes after the PIN, so the two refusals
    // never reached it.
    EXPECT_EQ(savesAsked, 1);
    QFile written(exportPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // These are the two bytes that open a gzip stream, so the file holds compressed output and is
    // not merely created.
    EXPECT_EQ(written.read(2), QByteArray("\x1f\x8b"));
    EXPECT_EQ(titles(), (QStringList{u"Nothing was exported"_s, u"Library exported"_s}));
}

}  // namespace
}  // namespace vlx::test
