#pragma once

#include "app/core/processing_center.h"
#include "app/db/audit_log.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "app/trash/trash_service.h"
#include "app/trash/ui/cleanup/cleanup_screen_services.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fixtures.h"

#include <list>
#include <thread>

namespace vlx::test {

// The Cleanup page's services over a real encrypted library, with library
// roots in a temporary folder and blocking work on threads of the test's own.
class CleanupUiTest : public RenameUiTest {
protected:
    void SetUp() override {
        RenameUiTest::SetUp();
        audit = std::make_unique<AuditLog>(*database(), clock);
        originals = std::make_unique<PreservedOriginals>(*database(), *settings);
    }
    void TearDown() override {
        window.reset();
        workers.clear();  // joins
        originals.reset();
        RenameUiTest::TearDown();
    }

    QString addRoot(const QString& name) {
        const QString path = dir.filePath(name);
        QDir().mkpath(path);
        LibraryRoot root;
        root.path = path;
        EXPECT_TRUE(saveLibraryRoot(*database(), root).has_value());
        return path;
    }
    // A file of the library sent to the trash the way the program does it.
    QString trashFile(const QString& root, const QString& relative, const QByteArray& content) {
        const QString original = writeFile(root, relative, content);
        auto moved = moveToTrash(*database(), original);
        EXPECT_TRUE(moved.has_value() && moved->has_value());
        return moved && *moved ? (*moved)->path : QString();
    }
    CleanupScreenServices services() {
        return {
            *database(),
            *settings,
            *audit,
            center,
            *originals,
            [this](std::function<void(std::stop_token)> work) {
                workers.emplace_back([work = std::move(work)](std::stop_token stop) { work(stop); });
            },
            [] {},
        };
    }

    ManualClock clock;
    ProcessingCenter center{{}};
    std::unique_ptr<AuditLog> audit;
    std::unique_ptr<PreservedOriginals> originals;
    std::list<std::jthread> workers;
};

}  // namespace vlx::test
