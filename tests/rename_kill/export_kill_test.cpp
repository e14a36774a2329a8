// A file saved where the user chose (the Track Record exported as CSV), killed
// at each point of its write: the chosen name holds the old content or the
// whole new one, never a part; and the next start leaves no temporary file
// beside it and no step open. A real child process, files and encrypted
// library.
#include "app/db/file_op_journal.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/support/rename_tree_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

struct ExportKillCase {
    const char* point;
    bool fileThere;  // a file of that name is there before, which the export replaces
};

class ExportKillTest : public ::testing::TestWithParam<ExportKillCase> {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appData = dir.filePath(u"appdata"_s);
        QDir().mkpath(appData);
        (void)closeLibraryDatabase(test::openTestDatabase(appData));
        QDir().mkpath(dir.filePath(u"Documents"_s));
        target = dir.filePath(u"Documents/history.csv"_s);
    }

    test::DriverRun drive(const QStringList& command, const QString& crashPoint = {}) {
        return test::runRenameDriver(QStringLiteral(VLX_RENAME_KILL_DRIVER), QStringList{appData} + command,
                                     crashPoint);
    }
    QStringList leftovers() const {
        return QDir(dir.filePath(u"Documents"_s)).entryList({u".vlx*"_s}, QDir::Files | QDir::Hidden);
    }
    std::size_t openSteps() const {
        auto database = test::openTestDatabase(appData);
        auto open = database->run([](DbSession& session) { return openFileOps(session); });
        EXPECT_TRUE(open);
        (void)closeLibraryDatabase(database);
        return open ? open->size() : 0;
    }

    QTemporaryDir dir;
    QString appData;
    QString target;
};

TEST_P(ExportKillTest, TheChosenFileIsOldOrWholeAndTheNextStartLeavesNoTemporaryFile) {
    const QByteArray old = "old export";
    if (GetParam().fileThere) test::writeFile(dir.filePath(u"Documents"_s), u"history.csv"_s, old);
    // The whole export, as an unkilled run writes it beside.
    const test::DriverRun whole = drive({u"export"_s, dir.filePath(u"whole.csv"_s)});
    ASSERT_TRUE(whole.finished) << whole.output.toStdString();
    const QByteArray complete = test::readFile(dir.filePath(u"whole.csv"_s));
    ASSERT_FALSE(complete.isEmpty());

    const test::DriverRun killed = drive({u"export"_s, target}, QString::fromLatin1(GetParam().point));
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();
    const QByteArray afterKill = QFileInfo::exists(target) ? test::readFile(target) : QByteArray();
    EXPECT_TRUE(afterKill == complete || afterKill == (GetParam().fileThere ? old : QByteArray()))
        << afterKill.toStdString();

    const test::DriverRun recovered = drive({u"recover"_s});
    ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u", "_s).toStdString();
    EXPECT_EQ(openSteps(), 0u);
    EXPECT_EQ(QFileInfo::exists(target) ? test::readFile(target) : QByteArray(), afterKill);
}

INSTANTIATE_TEST_SUITE_P(Points, ExportKillTest,
                         ::testing::Values(ExportKillCase{"content-before-place:1", false},
                                           ExportKillCase{"chosen-file-written:1", false},
                                           ExportKillCase{"content-before-swap:1", true},
                                           ExportKillCase{"content-after-swap:1", true},
                                           ExportKillCase{"chosen-file-written:1", true}));

}  // namespace
}  // namespace vlx
