#include "tests/support/rename_tree_fixture.h"

#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/library/scan/file_kinds.h"
#include "app/rename/organise_layouts.h"
#include "app/rename/yard/review_dismissal_store.h"
#include "tests/library/test_database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <csignal>

namespace vlx::test {

namespace {

constexpr qint64 kMiB = 1024 * 1024;

QString joined(const QString& root, const QString& relative) {
    return QDir::cleanPath(root + QLatin1Char('/') + relative);
}

// Random bytes led by the file's own name, so no two generated files share a
// content even when the generator repeats.
void writeRandomFile(const QString& path, qint64 size, QRandomGenerator& random) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray content = path.toUtf8() + '\n';
    const qint64 start = content.size();
    std::vector<quint32> words(static_cast<std::size_t>(std::max<qint64>(size - start, 0) / 4 + 1));
    random.fillRange(words.data(), words.size());
    content.append(reinterpret_cast<const char*>(words.data()), std::max<qint64>(size - start, 0));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(content) != content.size()) {
        qFatal("The rename tree could not write %s", qPrintable(path));
    }
}

QString suffixWithDot(const QString& path) {
    return QLatin1Char('.') + QFileInfo(path).suffix();
}

MediaItem readyItem(const QString& source, const QString& type, const QString& newName, const QString& destination,
                    const QString& status = QStringLiteral("Ready")) {
    MediaItem item;
    item.originalPath = source;
    item.fileName = QFileInfo(source).fileName();
    item.extension = suffixWithDot(source);
    item.type = type;
    item.status = status;
    item.newName = newName;
    item.destinationPath = destination;
    // A hand-set name: the run keeps it rather than building one from a fresh
    // parse of the file name, so the targets here are the ones it uses.
    item.customNameApplied = true;
    return item;
}

qint64 saveItem(LibraryDatabase& database, MediaItem item) {
    auto saved = saveMediaItem(database, item);
    if (!saved) qFatal("The rename tree could not store an item: %s", qPrintable(saved.error().message));
    return item.id;
}

// A library row of the kind `Row` for the video at `path`.
template <class Row>
Row libraryRowAt(const QString& path) {
    Row row;
    row.filePath = canonicalLibraryPath(path);
    row.fileName = QFileInfo(path).fileName();
    row.extension = suffixWithDot(path);
    return row;
}

class TreeWriter {
public:
    TreeWriter(LibraryDatabase& database, const QString& root, quint32 seed)
        : database_(database), root_(root), random_(seed) {}

    QString file(const QString& relative, qint64 size) {
        const QString path = joined(root_, relative);
        writeRandomFile(path, size, random_);
        return path;
    }
    qint64 smallSize() { return 8 * 1024 + random_.bounded(120 * 1024); }
    qint64 largeSize() { return kMiB + random_.bounded(kMiB / 2); }

    // A video with its item; the target is its folder, `destination` and `newName`.
    RenameTreeItem item(const QString& relative, qint64 size, const QString& type, const QString& newName,
                        const QString& destination, ExpectedRename expected) {
        const QString source = file(relative, size);
        const QString folder = QFileInfo(source).absolutePath();
        RenameTreeItem item;
        item.source = source;
        item.expected = expected;
        item.target = expected == ExpectedRename::Renamed
                          ? joined(folder, destination.isEmpty() ? newName : destination + QLatin1Char('/') + newName)
                          : source;
        const QString status =
            expected == ExpectedRename::NotReady ? QStringLiteral("Pending") : QStringLiteral("Ready");
        item.id = saveItem(database_, readyItem(source, type, newName, destination, status));
        items_.push_back(item);
        return item;
    }

    // A file that follows the last item's video: "<stem><rest>" beside it,
    // "<new stem><rest>" beside the renamed video.
    void sidecar(const QString& rest, qint64 size) {
        RenameTreeItem& item = items_.back();
        const auto stemOf = [](const QString& path) -> QString {
            const QFileInfo info(path);
            return info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
        };
        const QString from = stemOf(item.source) + rest;
        writeRandomFile(from, size, random_);
        item.sidecars.emplace_back(from, stemOf(item.target) + rest);
    }

    void episodeRow(const QString& path) { saveLibraryRow(libraryRowAt<LibraryEpisode>(path), saveLibraryEpisode); }
    void movieRow(const QString& path) { saveLibraryRow(libraryRowAt<LibraryMovie>(path), saveLibraryMovie); }

    std::vector<RenameTreeItem> takeItems() { return std::move(items_); }

private:
    template <class Row>
    void saveLibraryRow(Row row, DbResult<SaveOutcome> (*save)(LibraryDatabase&, Row&)) {
        if (auto saved = save(database_, row); !saved) qFatal("The rename tree could not store a library row");
    }

    LibraryDatabase& database_;
    QString root_;
    QRandomGenerator random_;
    std::vector<RenameTreeItem> items_;
};

void addProblem(QStringList& problems, const QString& problem) {
    problems << problem;
}

void checkNoTemporaryNames(const QString& root, QStringList& problems) {
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        const bool partial = name.startsWith(QLatin1String(".vlx-partial-"));
        const bool caseStep = name.contains(QLatin1String(".vlxcase")) && name.endsWith(QLatin1String(".tmp"));
        if (partial || caseStep) addProblem(problems, QStringLiteral("A temporary file is left: ") + it.filePath());
    }
}

void checkSameContents(const TreeContents& now, const TreeContents& before, QStringList& problems) {
    QList<QByteArray> nowHashes = now.values();
    QList<QByteArray> beforeHashes = before.values();
    std::sort(nowHashes.begin(), nowHashes.end());
    std::sort(beforeHashes.begin(), beforeHashes.end());
    if (nowHashes != beforeHashes) {
        addProblem(problems, QStringLiteral("The tree holds %1 files, other contents than the %2 it started with")
                                 .arg(nowHashes.size())
                                 .arg(beforeHashes.size()));
    }
}

std::vector<TrackRecordEntry> unrevertedEntries(LibraryDatabase& database, QStringList& problems) {
    auto rows = database.run([](DbSession& session) {
        return selectWhere<TrackRecordEntries>(session, "WHERE \"reverted_at\" IS NULL ORDER BY \"id\" ASC");
    });
    if (!rows) {
        addProblem(problems, QStringLiteral("The Track Record could not be read: ") + rows.error().message);
        return {};
    }
    return std::move(*rows);
}

QString relativeTo(const QString& root, const QString& path) {
    return QDir(root).relativeFilePath(path);
}

// Undoes the entries on the contents, newest first, as an undo of the batches
// would on the disk; every step must find its file and a free old name.
void checkUndoRestores(const QString& root, const std::vector<TrackRecordEntry>& entries, TreeContents now,
                       const TreeContents& before, QStringList& problems) {
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const QString target = relativeTo(root, entry->targetPath);
        const QString source = relativeTo(root, entry->sourcePath);
        if (!now.contains(target)) {
            addProblem(problems, QStringLiteral("Undo finds no file at %1 (entry %2)").arg(target).arg(entry->id));
            continue;
        }
        if (now.contains(source)) {
            addProblem(problems,
                       QStringLiteral("Undo finds %1 taken (entry %2 from %3)").arg(source).arg(entry->id).arg(target));
            continue;
        }
        now.insert(source, now.take(target));
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!before.contains(it.key())) {
            addProblem(problems, QStringLiteral("After undo a file is at a new name with no entry: ") + it.key());
        } else if (before.value(it.key()) != it.value()) {
            addProblem(problems, QStringLiteral("After undo %1 holds another file's content").arg(it.key()));
        }
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!now.contains(it.key())) addProblem(problems, QStringLiteral("After undo %1 is missing").arg(it.key()));
    }
    for (const TrackRecordEntry& entry : entries) {
        if (entry.batchId.value_or(QString()).isEmpty()) {
            addProblem(problems, QStringLiteral("The entry for %1 has no batch").arg(entry.targetPath));
        }
    }
}

void checkYardRows(LibraryDatabase& database, const std::vector<TrackRecordEntry>& entries, QStringList& problems) {
    auto rows = database.run([](DbSession& session) { return selectWhere<MediaItems>(session); });
    if (!rows) {
        addProblem(problems, QStringLiteral("The Switching Yard could not be read: ") + rows.error().message);
        return;
    }
    QSet<QString> renamedSources;
    for (const TrackRecordEntry& entry : entries) renamedSources.insert(QDir::cleanPath(entry.sourcePath));
    for (const MediaItem& item : *rows) {
        const QString path = QDir::cleanPath(item.originalPath);
        if (renamedSources.contains(path)) {
            addProblem(problems, QStringLiteral("The Yard still lists the renamed file ") + path);
        } else if (!QFileInfo::exists(path)) {
            addProblem(problems, QStringLiteral("The Yard lists a missing file: ") + path);
        }
    }
}

template <class Table>
void checkLibraryRows(LibraryDatabase& database, const char* what, QStringList& problems) {
    auto rows = database.run([](DbSession& session) { return selectWhere<Table>(session); });
    if (!rows) {
        addProblem(problems, QStringLiteral("The %1 rows could not be read").arg(QLatin1String(what)));
        return;
    }
    for (const auto& row : *rows) {
        if (!QFileInfo::exists(row.filePath)) {
            addProblem(
                problems,
                QStringLiteral("A library %1 row names a missing file: %2").arg(QLatin1String(what), row.filePath));
        }
    }
}

void checkNoOpenJournalSteps(LibraryDatabase& database, QStringList& problems) {
    auto open = database.run([](DbSession& session) { return openFileOps(session); });
    if (!open) {
        addProblem(problems, QStringLiteral("The journal could not be read: ") + open.error().message);
        return;
    }
    for (const FileOpJournalEntry& step : *open) {
        addProblem(
            problems,
            QStringLiteral("A journal step is still open: %1 %2 -> %3").arg(step.op, step.sourcePath, step.targetPath));
    }
}

void checkDismissalsParse(const QString& dismissalsFolder, QStringList& problems) {
    QFile file(ReviewDismissalStore(dismissalsFolder).filePath());
    if (!file.exists()) return;
    QJsonParseError error;
    if (!file.open(QIODevice::ReadOnly) || QJsonDocument::fromJson(file.readAll(), &error).isNull()) {
        addProblem(problems, QStringLiteral("The review decisions do not parse: ") + error.errorString());
    }
}

}  // namespace

QList<qint64> RenameTree::ids() const {
    QList<qint64> ids;
    for (const RenameTreeItem& item : items) ids << item.id;
    return ids;
}

void withTestLibrary(const QString& appData, const std::function<void(LibraryDatabase&)>& work) {
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(appData);
    work(*database);
    if (auto closed = closeLibraryDatabase(database, std::chrono::seconds(20)); !closed) {
        qFatal("The test library did not close: %s", qPrintable(closed.error().message));
    }
}

TreeContents readTreeContents(const QString& root) {
    TreeContents contents;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
            contents.insert(relativeTo(root, path), QByteArrayLiteral("unreadable"));
            continue;
        }
        contents.insert(relativeTo(root, path), hash.result());
    }
    return contents;
}

QString renameTreeLayoutText() {
    return organiseLayoutText({TvFolderLayout::ShowSeason, MovieFolderLayout::InPlace});
}

RenameTree generateRenameTree(LibraryDatabase& database, const QString& root, const QString& dismissalsFolder,
                              quint32 seed) {
    TreeWriter write(database, root, seed);
    const QString tv = QStringLiteral("TV");
    const QString movie = QStringLiteral("Movie");
    const QString season1 = QStringLiteral("TV Shows/Show/Season 01");

    // An episode with every kind of file that follows a video, moved into its
    // layout folder.
    const RenameTreeItem pilot = write.item(QStringLiteral("Downloads/Show.S01E01.mkv"), write.largeSize(), tv,
                                            QStringLiteral("Show - S01E01.mkv"), season1, ExpectedRename::Renamed);
    for (const char* rest : {".en.srt", ".en.forced.srt", ".idx", ".sub", ".nfo", ".jpg"}) {
        write.sidecar(QLatin1String(rest), write.smallSize());
    }
    write.sidecar(QStringLiteral(".mkv.vlx-speech.json"), 2048);
    write.episodeRow(pilot.source);
    for (int episode = 2; episode <= 5; ++episode) {
        const QString stem = QStringLiteral("Show.S01E%1").arg(episode, 2, 10, QLatin1Char('0'));
        const RenameTreeItem item = write.item(
            QStringLiteral("Downloads/%1.mkv").arg(stem), episode == 3 ? write.largeSize() : write.smallSize(), tv,
            QStringLiteral("Show - S01E%1.mkv").arg(episode, 2, 10, QLatin1Char('0')), season1,
            ExpectedRename::Renamed);
        write.sidecar(QStringLiteral(".en.srt"), 4096);
        write.episodeRow(item.source);
    }

    // A film and its extended cut side by side: each keeps its own subtitle;
    // the folder's pictures and notes belong to neither.
    const RenameTreeItem film = write.item(QStringLiteral("Films/Movie.mkv"), write.largeSize(), movie,
                                           QStringLiteral("Movie (2001).mkv"), {}, ExpectedRename::Renamed);
    write.sidecar(QStringLiteral(".en.srt"), 4096);
    const RenameTreeItem extended =
        write.item(QStringLiteral("Films/Movie.Extended.mkv"), write.smallSize(), movie,
                   QStringLiteral("Movie (2001) - Extended.mkv"), {}, ExpectedRename::Renamed);
    write.sidecar(QStringLiteral(".en.srt"), 4096);
    for (const char* folderFile : {"Films/poster.jpg", "Films/fanart.png", "Films/movie.nfo"}) {
        write.file(QLatin1String(folderFile), 4096);
    }
    write.movieRow(film.source);
    write.movieRow(extended.source);

    // A change of letter case only, and two names that differ only in case,
    // of which one is renamed.
    write.item(QStringLiteral("Case/the wire s01e01.mkv"), write.smallSize(), tv, QStringLiteral("The Wire S01E01.mkv"),
               {}, ExpectedRename::Renamed);
    write.item(QStringLiteral("Pair/show.mkv"), write.smallSize(), movie, QStringLiteral("Pilot.mkv"), {},
               ExpectedRename::Renamed);
    write.sidecar(QStringLiteral(".en.srt"), 4096);
    write.file(QStringLiteral("Pair/Show.mkv"), write.smallSize());
    write.file(QStringLiteral("Pair/Show.en.srt"), 4096);

    // A name already taken, two items that want one name, and an item that
    // is not ready.
    write.file(QStringLiteral("Taken/Film (1999).avi"), write.smallSize());
    write.item(QStringLiteral("Taken/Film.avi"), write.smallSize(), movie, QStringLiteral("Film (1999).avi"), {},
               ExpectedRename::Conflict);
    write.item(QStringLiteral("Clash/a.mkv"), write.smallSize(), movie, QStringLiteral("Same Name.mkv"), {},
               ExpectedRename::Conflict);
    write.item(QStringLiteral("Clash/b.mkv"), write.smallSize(), movie, QStringLiteral("Same Name.mkv"), {},
               ExpectedRename::Conflict);
    write.item(QStringLiteral("Waiting/Other.S01E01.mkv"), write.smallSize(), tv, QStringLiteral("Other - S01E01.mkv"),
               {}, ExpectedRename::NotReady);

    // Plain renames in place, each with a subtitle.
    QStringList decided;
    for (int episode = 1; episode <= 12; ++episode) {
        const QString stem = QStringLiteral("Another.Show.S02E%1").arg(episode, 2, 10, QLatin1Char('0'));
        const RenameTreeItem item = write.item(
            QStringLiteral("Series/%1.mkv").arg(stem), episode % 5 == 0 ? write.largeSize() : write.smallSize(), tv,
            QStringLiteral("Another Show - S02E%1.mkv").arg(episode, 2, 10, QLatin1Char('0')), {},
            ExpectedRename::Renamed);
        write.sidecar(QStringLiteral(".en.srt"), 4096);
        write.episodeRow(item.source);
        if (episode % 3 == 0) decided << item.source;
    }
    ReviewDismissalStore(dismissalsFolder).setReviewDecisions(decided, ReviewDecision::Accepted);
    return RenameTree{root, write.takeItems()};
}

QStringList renameTreeProblems(LibraryDatabase& database, const RenameTree& tree, const TreeContents& before,
                               const QString& dismissalsFolder) {
    QStringList problems;
    checkNoTemporaryNames(tree.root, problems);
    const TreeContents now = readTreeContents(tree.root);
    checkSameContents(now, before, problems);
    const std::vector<TrackRecordEntry> entries = unrevertedEntries(database, problems);
    checkUndoRestores(tree.root, entries, now, before, problems);
    checkYardRows(database, entries, problems);
    checkLibraryRows<LibraryEpisodes>(database, "episode", problems);
    checkLibraryRows<LibraryMovies>(database, "film", problems);
    checkLibraryRows<LibraryMediaItems>(database, "media", problems);
    checkNoOpenJournalSteps(database, problems);
    checkDismissalsParse(dismissalsFolder, problems);
    return problems;
}

QStringList unfinishedRenames(LibraryDatabase& database, const RenameTree& tree, const TreeContents& before) {
    QStringList problems;
    const TreeContents now = readTreeContents(tree.root);
    const auto check = [&](const QString& from, const QString& to) {
        const QString where = relativeTo(tree.root, to);
        if (now.value(where) != before.value(relativeTo(tree.root, from))) {
            addProblem(problems, QStringLiteral("%1 is not at %2").arg(relativeTo(tree.root, from), where));
        }
    };
    for (const RenameTreeItem& item : tree.items) {
        check(item.source, item.target);
        for (const auto& [from, to] : item.sidecars) check(from, to);
        auto row = database.run([&](DbSession& session) { return selectById<MediaItems>(session, item.id); });
        const QString status = row && *row ? (*row)->status : QString();
        const QString expected = item.expected == ExpectedRename::Conflict   ? QStringLiteral("Conflict")
                                 : item.expected == ExpectedRename::NotReady ? QStringLiteral("Pending")
                                                                             : QString();
        if (status != expected) {
            addProblem(problems, QStringLiteral("The item of %1 is \"%2\", not \"%3\"")
                                     .arg(relativeTo(tree.root, item.source), status, expected));
        }
    }
    return problems;
}

DriverRun runRenameDriver(const QString& program, const QStringList& arguments, const QString& crashPoint,
                          std::optional<int> killAfter, int limit) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VLX_TEST_CRASHPOINT"));
    environment.remove(QStringLiteral("VLX_KILL_AFTER_INTENT"));
    const QLatin1StringView afterIntent("intent:");
    if (crashPoint.startsWith(afterIntent)) {
        environment.insert(QStringLiteral("VLX_KILL_AFTER_INTENT"), crashPoint.mid(afterIntent.size()));
    } else if (!crashPoint.isEmpty()) {
        environment.insert(QStringLiteral("VLX_TEST_CRASHPOINT"), crashPoint);
    }
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    DriverRun run;
    if (!process.waitForStarted(10000)) {
        run.output = process.errorString();
        return run;
    }
    if (killAfter && !process.waitForFinished(*killAfter)) process.kill();
    if (!process.waitForFinished(limit)) {
        process.kill();
        process.waitForFinished(10000);
        run.timedOut = true;
        run.output = QStringLiteral("The driver did not end within %1 ms\n").arg(limit);
    }
    run.output += QString::fromUtf8(process.readAll());
    run.killed = !run.timedOut && process.exitStatus() == QProcess::CrashExit && process.exitCode() == SIGKILL;
    run.finished = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return run;
}

EpisodeBatch writeEpisodeBatch(const QString& root, int count, int perFolder) {
    QRandomGenerator random(7);
    EpisodeBatch batch;
    batch.renames.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const QString folder =
            QStringLiteral("%1/Show %2").arg(root).arg((i - 1) / perFolder + 1, 4, 10, QLatin1Char('0'));
        const QString number = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString stem = folder + QStringLiteral("/Long.Running.Show.E") + number;
        writeRandomFile(stem + QStringLiteral(".mkv"), 4096, random);
        writeRandomFile(stem + QStringLiteral(".en.srt"), 512, random);
        writeRandomFile(stem + QStringLiteral(".nfo"), 256, random);
        batch.renames.emplace_back(stem + QStringLiteral(".mkv"),
                                   folder + QStringLiteral("/Long Running Show - E") + number + QStringLiteral(".mkv"));
    }
    return batch;
}

QList<qint64> addReadyEpisodeItems(LibraryDatabase& database, const EpisodeBatch& batch) {
    std::vector<MediaItem> items;
    items.reserve(batch.renames.size());
    for (const auto& [source, target] : batch.renames) {
        items.push_back(readyItem(source, QStringLiteral("TV"), QFileInfo(target).fileName(), {}));
    }
    QList<qint64> ids;
    auto saved = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            for (MediaItem& item : items) {
                if (auto one = saveMediaItem(session, item); !one) return tl::make_unexpected(one.error());
                ids << item.id;
            }
            return {};
        });
    });
    if (!saved) qFatal("The episode batch could not store its items: %s", qPrintable(saved.error().message));
    return ids;
}

}  // namespace vlx::test
