#pragma once

#include "app/core/processing_center.h"
#include "app/db/audit_log.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/preserved_originals.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "app/trash/ui/cleanup/cleanup_screen_services.h"
#include "app/trash/ui/originals/originals_dialogs.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fixtures.h"

#include <QDirIterator>
#include <QFileInfo>

#include <optional>

namespace vlx::test {

// The originals screens over a real database with one library root, real
// files in it, the real preserved-originals service on the test's own
// threads, and questions answered by the test: every confirmation and
// app-lock check is recorded and answered as the test says.
class OriginalsUiTest : public RenameUiTest {
protected:
    void SetUp() override {
        RenameUiTest::SetUp();
        root = dir.filePath(QStringLiteral("Films"));
        ASSERT_TRUE(QDir().mkpath(root));
        addRoot(root);
        audit = std::make_unique<AuditLog>(*database(), clock);
        processing = std::make_unique<ProcessingCenter>(dir.filePath(QStringLiteral("jobs.json")), &clock);
        originals = std::make_unique<PreservedOriginals>(*database(), *settings);
    }

    void TearDown() override {
        window.reset();
        threads.close();
        RenameUiTest::TearDown();
    }

    void addRoot(const QString& path) {
        LibraryRoot libraryRoot;
        libraryRoot.path = path;
        libraryRoot.type = StoredRootKind::fromText(QStringLiteral("Movie"));
        ASSERT_TRUE(saveLibraryRoot(*database(), libraryRoot));
    }

    CleanupScreenServices services() {
        return {
            *database(), *settings, *audit, *processing, *originals, threads.runner(), [this] { ++settingsOpened; }};
    }

    // The test's threads; while `holdWork` is set, work waits until `releaseHeld`.
    BackgroundThreads::Runner runner() {
        return [this](std::function<void(std::stop_token)> work) {
            if (holdWork) {
                held.push_back(std::move(work));
            } else {
                threads.runner()(std::move(work));
            }
        };
    }

    void releaseHeld() {
        holdWork = false;
        for (auto& work : held) threads.runner()(std::move(work));
        held.clear();
    }

    OriginalsDialogs dialogs() {
        OriginalsDialogs answers;
        answers.confirm = [this](QWidget*, const ConfirmationText& text) {
            questions << text.title;
            return confirmAnswer;
        };
        answers.message = [this](QWidget*, const QString& title, const QString& text) {
            messages << title + QStringLiteral(": ") + text;
        };
        answers.credential = [this](QWidget*, const CredentialPrompt& prompt, const QString&) {
            credentialChecks << prompt.message;
            return credentialAnswer;
        };
        answers.retentionDays = [this](QWidget*) { return enteredDays; };
        return answers;
    }

    // A preserved copy in `folder`/_originals of a file `name` in `folder`,
    // registered `hoursAgo` before now. With `placeKnown` false the row names
    // the copy as its own original, as the scan of old folders registers them.
    PreservedOriginal preserve(const QString& name, const QString& feature, int hoursAgo, bool keep = false,
                               bool placeKnown = true, const QString& folder = {}) {
        const QString base = folder.isEmpty() ? root : folder;
        PreservedOriginal row;
        row.sourceFeature = feature;
        row.preservedPath = writeFile(base, QStringLiteral("_originals/") + name, "original " + name.toUtf8());
        row.originalPath = placeKnown ? base + u'/' + name : row.preservedPath;
        row.sizeBytes = QFileInfo(row.preservedPath).size();
        row.createdAt = QDateTime::currentDateTime().addSecs(-3600LL * hoursAgo);
        row.userMarkedKeep = keep;
        EXPECT_TRUE(registerPreservedOriginal(*database(), row));
        return row;
    }

    std::vector<PreservedOriginal> storedRows() {
        auto rows = database()->run([](DbSession& session) { return allPreservedOriginals(session); });
        EXPECT_TRUE(rows);
        return rows ? *rows : std::vector<PreservedOriginal>{};
    }

    // The files now lying in the root's trash.
    QStringList trashedFiles(const QString& base = {}) const {
        QStringList found;
        QDirIterator it((base.isEmpty() ? root : base) + QStringLiteral("/.vlx-trash"), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QStringLiteral(".meta.json"))) found << QFileInfo(path).fileName();
        }
        return found;
    }

    ManualClock clock;
    BackgroundThreads threads;
    QString root;
    std::unique_ptr<AuditLog> audit;
    std::unique_ptr<ProcessingCenter> processing;
    std::unique_ptr<PreservedOriginals> originals;
    bool holdWork = false;
    std::vector<std::function<void(std::stop_token)>> held;
    bool confirmAnswer = true;
    bool credentialAnswer = true;
    std::optional<int> enteredDays;
    QStringList questions;
    QStringList credentialChecks;
    QStringList messages;
    int settingsOpened = 0;
};

}  // namespace vlx::test
