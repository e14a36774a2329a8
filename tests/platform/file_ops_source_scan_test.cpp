/*
 * Reads the program's own sources under app/ and fails when a file moves, copies or deletes with
 * plain calls, or writes a file operation intent, without being on the matching list.
 * plainFileCallLines turns a file's text into line indexes; one test runs it over the tree and
 * another pins down what it recognises. The intent test walks the same tree with a pattern of its
 * own. Both walks check two directions: a use outside the list fails, and so does a listed file
 * without a match. They work on text, so a match inside a comment or a string counts too.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Program files that rename, copy or delete with the plain calls. Each handles
// only files the program itself made, never a user's media file; everything
// that touches a user's files goes through app/platform/file_ops/.
const QMap<QString, QString>& ownFilesAllowList() {
    // The key must equal the path relative to the source root, with forward slashes, as the scan
    // looks it up by exact text. The value is the reason for the entry and is not read by the
    // tests.
    static const QMap<QString, QString> list = {
        {QStringLiteral("app/db/database_location.cpp"),
         QStringLiteral("copies the database file and its companions to a new data folder, removes a failed copy, "
                        "and removes its one-time migration marker")},
        {QStringLiteral("app/db/database_key.cpp"),
         QStringLiteral("removes the stale database-key bridge files it wrote in older versions")},
        {QStringLiteral("app/db/plaintext_encryption.cpp"),
         QStringLiteral("removes the temporary and backup database files of the in-place encryption")},
        {QStringLiteral("app/subtitles/ui/align/player_align_playback.cpp"),
         QStringLiteral("deletes the shifted preview copies it wrote in its own temporary folder")},
        {QStringLiteral("app/subtitles/speech/model_download_job.cpp"),
         QStringLiteral("deletes a speech model download that failed its checksum and names a checked one, in the "
                        "program's own models folder")},
        {QStringLiteral("app/home_media/legacy_home_move_import.cpp"),
         QStringLiteral("sets aside or deletes the older version's home-move snapshot file of the program's data "
                        "folder once it was read")},
        {QStringLiteral("app/safety/tools/kept_versions.cpp"),
         QStringLiteral("empties the folder of the program's own kept tool binaries and deletes its write probe")},
        {QStringLiteral("app/safety/updates/update_service.cpp"),
         QStringLiteral("deletes a skipped update package from its private download folder")},
        {QStringLiteral("app/subtitles/speech/installed_models.cpp"),
         QStringLiteral("deletes a speech model's file and its unfinished download in the program's own models "
                        "folder")},
        {QStringLiteral("app/views/dashboard/stats/stats_cache_service.cpp"),
         QStringLiteral("deletes the dashboard's own statistics cache file")},
        {QStringLiteral("app/db/database_files.cpp"),
         QStringLiteral("renames the database file and its companions of the program's data folder")},
        {QStringLiteral("app/core/app_paths.cpp"),
         QStringLiteral("copies the program's own data folder into a new data folder")},
        {QStringLiteral("app/safety/updates/release_download.cpp"),
         QStringLiteral("writes a release package into the program's private download folder and deletes one that "
                        "failed its checks")},
    };
    return list;
}

// The calls that move, copy or delete a file without the checks of the file
// operations layer (QFile's rename even falls back to copy and delete). A
// class's own method called rename is not the C library's; std::filesystem
// is reached under any alias.
const QRegularExpression& plainFileCalls() {
    // The lookbehind before ::rename accepts the global call but not a class's own method: in
    // JournalledFileOp::rename( a word character stands before the colons, so nothing matches. The
    // \w* after copy and remove takes in copy_file and remove_all, and \w*fs takes in alias names
    // that end in fs, such as stdfs. The last part needs no parenthesis: after a using declaration
    // the call is a bare remove(p), which these patterns do not match, so the declaration itself
    // is reported.
    static const QRegularExpression pattern(QStringLiteral(
        R"(QFile::(rename|copy|remove|moveToTrash)\s*\(|(\bstd|(?<!\w))::rename\s*\(|)"
        R"((\bstd::(experimental::)?filesystem|\b\w*fs)::(rename|copy\w*|remove\w*)\s*\(|)"
        R"(\busing\s+(std::)?(experimental::)?filesystem::(rename|copy|remove))"));
    return pattern;
}

// The same calls on a QFile itself: a temporary (`QFile(path).remove()`), or
// a variable the file declares as one (`QFile file(path); file.remove()`).
QList<qsizetype> plainFileCallLines(const QString& text) {
    // Captures the variable's name. The optional part before it lets through a pointer, a
    // reference or the closing bracket of a template, so std::unique_ptr<QFile> file; gives
    // "file". The word boundary after QFile keeps QFileInfo variables out.
    static const QRegularExpression declared(QStringLiteral(R"(\bQFile\b\s*(?:[*&]\s*|>\s*)?(\w+)\s*[({;=])"));
    // [^;]* allows nested parentheses in the argument, as in QFile(dir.filePath(name)).remove(),
    // yet cannot run on into the next statement.
    static const QRegularExpression temporary(
        QStringLiteral(R"(\bQFile\s*[({][^;]*[)}]\s*\.\s*(remove|rename|copy|moveToTrash)\s*\()"));
    QStringList names;
    // The names come from the whole text before any line is tested, because a declaration and its
    // use mostly stand on different lines. No scope is kept: a name declared as a QFile once
    // counts as one throughout the text.
    for (auto match = declared.globalMatch(text); match.hasNext();)
        names << QRegularExpression::escape(match.next().captured(1));
    names.removeDuplicates();
    // (?!) matches nothing. Without it an empty name list would leave an empty group in the
    // pattern, and list.remove(3) would be reported in a text that declares no QFile. With the
    // names file and work the group becomes (file|work).
    const QRegularExpression onVariable(
        names.isEmpty() ? QStringLiteral("(?!)")
                        : QStringLiteral(R"(\b(%1)\s*(\.|->)\s*(remove|rename|copy|moveToTrash)\s*\()")
                              .arg(names.join(QLatin1Char('|'))));
    QList<qsizetype> found;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The indexes count from zero and rise. A line is added once, however many calls it holds, so
    // callers can use the index on their own split of the same text.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (plainFileCalls().match(line).hasMatch() || temporary.match(line).hasMatch() ||
            onVariable.match(line).hasMatch())
            found << i;
    }
    return found;
}

// cleanPath works on the text of the path alone: /src/tests/platform/../.. becomes /src.
QString programFolder() {
    // The build names this test folder, tests/platform/ of the source tree.
    return QDir::cleanPath(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../.."));
}

// Sorts each line found into one of three: inside the file operations layer it is ignored, in a
// listed file it marks the entry as still needed, and elsewhere it is an offence. Offences are
// gathered and reported together, so one run shows them all.
TEST(FileOpsSourceScanTest, OnlyTheFileOpsLayerAndListedProgramFilesUsePlainFileCalls) {
    const QString root = programFolder();
    // A wrong root would give the walk nothing to find, so the test stops here and prints the
    // folder it looked in.
    ASSERT_TRUE(QFileInfo(root + QStringLiteral("/app/platform/file_ops")).isDir()) << root.toStdString();
    QStringList offending;
    QSet<QString> listedAndUsing;
    QDirIterator it(root + QStringLiteral("/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int scanned = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        QFile file(path);
        // An unreadable file ends the test instead of being skipped, as its calls would otherwise
        // go unnoticed.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
        ++scanned;
        const QString text = QString::fromUtf8(file.readAll());
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const qsizetype i : plainFileCallLines(text)) {
            // Skipped before the list is consulted, so an entry for a file of this folder would
            // never be marked as used and would fail the last loop.
            if (relative.startsWith(QStringLiteral("app/platform/file_ops/"))) continue;
            if (ownFilesAllowList().contains(relative)) {
                listedAndUsing.insert(relative);
                continue;
            }
            offending << QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(lines[i].trimmed());
        }
    }
    // With no file read, the list of offences would be empty and would look like a pass.
    ASSERT_GT(scanned, 0);
    EXPECT_TRUE(offending.isEmpty()) << "Rename, copy or delete through app/platform/file_ops/ instead:\n"
                                     << offending.join(QLatin1Char('\n')).toStdString();
    // A listed file that no longer needs the plain calls leaves the list, so
    // that the list never lets a new use pass unseen.
    for (auto entry = ownFilesAllowList().cbegin(); entry != ownFilesAllowList().cend(); ++entry) {
        // An entry whose file was moved, deleted or misspelt fails here too, since its key never
        // turns up in the walk.
        EXPECT_TRUE(listedAndUsing.contains(entry.key()))
            << "no longer uses plain file calls: " << entry.key().toStdString();
    }
}

TEST(FileOpsSourceScanTest, RecognisesEveryPlainFileCall) {
    // The samples with a line break test the variable pattern: in the one with work, the name is
    // captured from index 0 and the call found at index 1. The others are found by the static call
    // pattern or the temporary pattern.
    const QStringList uses = {
        QStringLiteral("if (!QFile::rename(a, b))"),
        QStringLiteral("QFile::copy (a, b);"),
        QStringLiteral("return QFile::remove(path);"),
        QStringLiteral("QFile::moveToTrash(path);"),
        QStringLiteral("std::rename(from, to)"),
        QStringLiteral("::rename(from, to);"),
        QStringLiteral("std::filesystem::rename(a, b);"),
        QStringLiteral("std::filesystem::copy_file(a, b)"),
        QStringLiteral("std::filesystem::remove_all(dir);"),
        QStringLiteral("std::experimental::filesystem::remove(p);"),
        QStringLiteral("fs::remove(p);"),
        QStringLiteral("stdfs::remove_all(p);"),
        QStringLiteral("using std::filesystem::remove;"),
        QStringLiteral("QFile(path).remove();"),
        QStringLiteral("if (!QFile{path}.rename(to))"),
        QStringLiteral("QFile f(p);\nif (f.exists()) f.remove();"),
        QStringLiteral("QFile work(path);\nwork.copy(to);"),
        QStringLiteral("QFile* file = new QFile(path);\nfile->remove();"),
        QStringLiteral("std::unique_ptr<QFile> file;\nfile->rename(to);"),
    };
    for (const QString& use : uses) EXPECT_FALSE(plainFileCallLines(use).isEmpty()) << use.toStdString();
    // Near misses that must stay unreported. In the sample with both file and names, only file is
    // known as a QFile, so names.remove(3) does not match, and file.open( is not one of the calls
    // looked for.
    const QStringList others = {
        QStringLiteral("image.copy(x, y, w, h)"),
        QStringLiteral("renameNoReplace(source, target)"),
        QStringLiteral("list.remove(3);"),
        QStringLiteral("QFile::exists(path)"),
        QStringLiteral("RenameResult JournalledFileOp::rename(QLatin1StringView op,"),
        QStringLiteral("QFile file(path);\nnames.remove(3);\nfile.open(QIODevice::ReadOnly);"),
        QStringLiteral("QFile(path).exists()"),
    };
    for (const QString& other : others) EXPECT_TRUE(plainFileCallLines(other).isEmpty()) << other.toStdString();
}

// Where a step of a change to a user's file is written down before it is
// taken. Everywhere else a change goes through the one journalled operation.
const QMap<QString, QString>& intentWritersList() {
    // Keys are relative paths, as in the other list. An entry here exempts the whole file, not a
    // single call.
    static const QMap<QString, QString> list = {
        {QStringLiteral("app/db/file_op_journal.cpp"), QStringLiteral("the journal itself")},
        {QStringLiteral("app/db/file_op_journal.h"), QStringLiteral("the journal itself")},
        {QStringLiteral("app/file_changes/journalled/journalled_file_op.cpp"),
         QStringLiteral("the one journalled operation")},
        {QStringLiteral("app/file_changes/journalled/planned_file_steps.cpp"),
         QStringLiteral("the steps the journalled operation takes, written ahead a chunk at a time")},
        {QStringLiteral("app/file_changes/journalled/journalled_partial_file.cpp"),
         QStringLiteral("a folder where a file of the program's own is made, no person's file")},
    };
    return list;
}

TEST(FileOpsSourceScanTest, OnlyTheJournalledOperationAndTheListedFilesWriteAStepsIntent) {
    // Matches four names: journal or submit in front, with or without the final s. A declaration
    // matches like a call, as only the name and the parenthesis are looked at, so a header that
    // declares one needs an entry as well.
    const QRegularExpression intentCall(QStringLiteral(R"(\b(journal|submit)FileOpIntents?\s*\()"));
    const QString root = programFolder();
    QStringList offending;
    QSet<QString> listedAndUsing;
    QDirIterator it(root + QStringLiteral("/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    // No count of files is needed in this walk: if it found none, no entry would be marked as used
    // and the last loop would fail.
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!intentCall.match(lines[i]).hasMatch()) continue;
            if (intentWritersList().contains(relative)) {
                listedAndUsing.insert(relative);
                continue;
            }
            offending << QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(lines[i].trimmed());
        }
    }
    EXPECT_TRUE(offending.isEmpty()) << "Change the file through JournalledFileOp instead:\n"
                                     << offending.join(QLatin1Char('\n')).toStdString();
    // Keeps the list as short as the code allows: once a listed file has no matching line, its
    // entry must go.
    for (auto entry = intentWritersList().cbegin(); entry != intentWritersList().cend(); ++entry) {
        EXPECT_TRUE(listedAndUsing.contains(entry.key())) << "no longer writes intents: " << entry.key().toStdString();
    }
}

}  // namespace
