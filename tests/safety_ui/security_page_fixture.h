/*
 * Provides the common ground for tests of the Security page: real lock services on temporary
 * storage, an audit log in a real database, and a window to put the page's pieces in. A test
 * stores credentials if it needs them, builds a piece from `services()`, passes it to `show()`,
 * and then reads widgets, notices, secrets or audit entries. Everything shares the one
 * `LockFixture`, so what the page writes can be read back directly.
 */
#pragma once

#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/safety/lock/biometric_service.h"
#include "app/safety/lock/pin_service.h"
#include "app/safety/lock/unlock_session.h"
#include "app/safety/telemetry_service.h"
#include "app/safety/ui/security_page_services.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/catalog/test_database.h"
#include "tests/safety/lock_fixture.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace vlx::test {

// The lock's real services (`LockFixture`: a secure store and settings in a
// temporary folder), a real library database for the audit log, and a shown window whose
// notices stay until the test has read them.
class SecurityPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lock.dir.isValid());
        // The session asks for the boot time through the fixture, so a test can change `bootTime`
        // and the session sees the new value at its next call.
        session = std::make_unique<UnlockSession>(*settings, [this] { return bootTime; });
        biometric = std::make_shared<BiometricService>(*settings);
        telemetry = std::make_unique<TelemetryService>(*settings);
        QDir().mkpath(lock.dir.filePath(QStringLiteral("appdata")));
        database = openTestDatabase(lock.dir.filePath(QStringLiteral("appdata")));
        audit = std::make_unique<AuditLog>(*database, clock);

        window = std::make_unique<QWidget>();
        window->resize(900, 900);
        installUiScope(window.get(), nullptr, nullptr);
        new QVBoxLayout(window.get());
        NoticeHost::of(window.get())->setScheduler([](std::chrono::milliseconds, QObject*, std::function<void()>) {});
    }

    // Widgets go first, then the background work, and the database last, since either of the
    // others may still be using it. The null check matters when `SetUp` stopped before opening the
    // database, because `TearDown` runs even then.
    void TearDown() override {
        window.reset();
        threads.close();
        if (database) (void)closeLibraryDatabase(database);
    }

    // Several members are plain pointers into this fixture, so the result must not be used after
    // the test. The audit log is fetched at each call.
    SecurityPageServices services() {
        SecurityPageServices made;
        made.settings = settings;
        made.secrets = secrets;
        made.pins = pins;
        made.session = session.get();
        made.biometric = biometric;
        made.telemetry = telemetry.get();
        made.auditLog = [this] { return audit.get(); };
        made.runInBackground = threads.runner();
        return made;
    }

    // The piece is added before the window is first shown, so both appear together and can be
    // checked for visibility on return.
    void show(QWidget* piece) {
        window->layout()->addWidget(piece);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    }

    // A missing widget is reported as a failure but does not stop the test, so the caller still
    // receives null.
    template <class T>
    T* find(const QString& objectName) const {
        T* found = window->findChild<T*>(objectName);
        EXPECT_NE(found, nullptr) << objectName.toStdString();
        return found;
    }

    QStringList noticeTitles() const {
        QStringList titles;
        for (NoticeBar* bar : NoticeHost::of(window.get())->bars()) titles << bar->title();
        return titles;
    }

    // Stores a PIN (and a password) as the setup panels would.
    void storeCredentials(const std::optional<QString>& pin, const std::optional<QString>& password = {}) {
        if (pin) {
            // A failed assertion leaves only this helper, and the calling test goes on.
            ASSERT_TRUE(pins->setPin(*pin));
        }
        if (password) {
            ASSERT_TRUE(pins->setPassword(*password));
        }
    }

    std::optional<QString> secret(const QString& key) const { return lock.secret(key); }

    // The details of the "pin_change" entries of the audit log, oldest first.
    QStringList pinChanges() {
        auto rows = database->run([](DbSession& session) {
            return session.select<AuditLogEntries>(
                "SELECT * FROM audit_log_entries WHERE operation = 'pin_change' ORDER BY id");
        });
        EXPECT_TRUE(rows);
        QStringList details;
        for (const AuditLogEntry& entry : rows.value_or(std::vector<AuditLogEntry>{})) {
            details << entry.details.value_or(QString());
        }
        return details;
    }

    // It must stay the first member: the references and pointers below are initialised from it,
    // and members are built in the order they are declared.
    LockFixture lock;
    ManualClock& clock = lock.clock;
    SettingsStore* settings = lock.settings.get();
    VlxSecureStorage* secrets = lock.store.get();
    PinService* pins = lock.pins.get();
    std::chrono::milliseconds bootTime{std::chrono::hours(1)};
    std::unique_ptr<UnlockSession> session;
    std::shared_ptr<BiometricService> biometric;
    std::unique_ptr<TelemetryService> telemetry;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<AuditLog> audit;
    BackgroundThreads threads;
    std::unique_ptr<QWidget> window;
};

}  // namespace vlx::test
