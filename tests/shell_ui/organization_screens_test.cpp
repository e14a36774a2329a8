// The Organization page as the shell builds it: "Organize…" on a folder of the
// folder map opens Organise for the films lying in that folder, and the map
// reads the library again once the dialog has closed.
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/shell/ui/rename_screens.h"
#include "app/yard/ui/organise/organise_dialog.h"
#include "tests/shell_ui/shell_ui_fixture.h"
#include "tests/track_record/library_file_rows.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class OrganizationScreensTest : public ShellUiFixture {};

TEST_F(OrganizationScreensTest, OrganizeOnAFolderOpensOrganiseForItsFilmsAndTheMapReloadsAfter) {
    const QString films = dir.filePath(u"Films"_s);
    LibraryRoot root;
    root.path = films;
    root.type = vlx::StoredRootKind::fromText(u"Movie"_s);
    ASSERT_TRUE(saveLibraryRoot(*database, root).has_value());
    const QString folder = films + u"/Loose"_s;
    ASSERT_TRUE(
        addLibraryFileRow(*database, writeFile(films, u"Loose/Heat.1995.mkv"_s, "video"), false, u"HashMismatch"_s));
    ASSERT_TRUE(addLibraryFileRow(*database, writeFile(films, u"Loose/Alien.1979.mkv"_s, "video"), false));

    showInWindow(makeOrganizationPage(*shell));
    QPushButton* organise = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (organise = window->findChild<QPushButton*>(u"folder-map-organize-"_s + folder)) != nullptr; },
        10000));
    ASSERT_TRUE(organise->isEnabled());
    organise->click();

    OrganiseDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialog = window->findChild<OrganiseDialog*>();
            return dialog != nullptr && dialog->isVisible() && dialog->plan().has_value();
        },
        10000));
    QStringList planned;
    for (const OrganisePlanRow& row : dialog->plan()->rows) planned << row.item.fileName;
    planned.sort();
    EXPECT_EQ(planned, (QStringList{u"Alien.1979.mkv"_s, u"Heat.1995.mkv"_s}));

    // A file added meanwhile shows once the dialog is closed.
    ASSERT_TRUE(addLibraryFileRow(*database, writeFile(films, u"Loose/Ran.1985.mkv"_s, "video"), false));
    dialog->close();
    const auto fileCount = [&] {
        auto* row = window->findChild<QWidget*>(u"folder-map-folder-"_s + folder);
        if (row == nullptr) return QString();
        for (QLabel* label : row->findChildren<QLabel*>()) {
            if (label->text().endsWith(u" files"_s)) return label->text();
        }
        return QString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileCount() == u"3 files"_s; }, 10000)) << fileCount().toStdString();
}

}  // namespace
}  // namespace vlx::test
