// Stands in for subtitle generation in walkthroughs of the real program: with
// the program closed and the same user folders, it opens the program's own
// library database as the program does and
//   generate <video> <srt file> <language>  writes the subtitle beside the
//       video as generation does, queues it for review and marks the video's
//       library row as having it; prints the subtitle's path;
//   report <video>  prints the newest review item's status, the subtitle the
//       video's library row names ("subtitle <path>", or "subtitle none") and,
//       per line, each "subtitle_replace" Track Record entry of the video's
//       subtitles as "replace <target> reverted=<0|1>".
#include "app/core/app_paths.h"
#include "app/core/secure_storage.h"
#include "app/db/database_location.h"
#include "app/db/database_opener.h"
#include "app/db/library_database.h"
#include "app/db/secure_store_key_store.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/subtitle_review_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/subtitles/files/review/review_library_links.h"
#include "app/subtitles/files/review/review_rules.h"
#include "app/subtitles/files/review/subtitle_review_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

using namespace vlx;

namespace {

int failWith(const QString& message) {
    QTextStream(stderr) << "review_queue_tool: " << message << '\n';
    return 1;
}

std::shared_ptr<LibraryDatabase> openProgramDatabase() {
    std::shared_ptr<VlxSecureStorage> storage = VlxSecureStorage::createForCurrentUser(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), {});
    DatabaseOpenConfig config;
    config.folders = DatabaseFolders::withSystemDocuments(appDataDirectory());
    config.keyStore = std::make_shared<SecureStoreDatabaseKeys>(storage);
    return std::make_shared<LibraryDatabase>(openDatabaseConnection(std::move(config)));
}

int generate(LibraryDatabase& database, const QString& video, const QString& srtFile, const QString& language) {
    QFile file(srtFile);
    if (!file.open(QIODevice::ReadOnly)) return failWith(QStringLiteral("cannot read %1").arg(srtFile));
    const QString text = QString::fromUtf8(file.readAll());
    const auto written = SubtitleReviewService(database).writeGeneratedSidecar(video, language, text);
    if (!written) return failWith(written.error());
    GeneratedReviewItem item;
    item.status = ReviewStatus::Pending;
    item.language = language;
    item.sidecarFileName = QFileInfo(*written).fileName();
    item.subtitleContent = text;
    item.videoPath = video;
    item.downloadedAt = QDateTime::currentDateTimeUtc();
    auto queued = database.run([&](DbSession& session) { return addGeneratedReviewItem(session, item); });
    if (!queued) return failWith(queued.error().message);
    // A subtitle written beside the video is found by the library's next
    // look; the row records it now, so its menus offer it straight away.
    if (auto linked = linkApprovedSubtitle(database, video, reviewLanguage(language), *written); !linked) {
        return failWith(linked.error().message);
    }
    QTextStream(stdout) << *written << '\n';
    return 0;
}

int report(LibraryDatabase& database, const QString& video) {
    auto items = database.run([&](DbSession& session) {
        return selectWhere<SubtitleReviewItems>(session, "WHERE video_path = ? ORDER BY id DESC LIMIT 1", {video});
    });
    if (!items) return failWith(items.error().message);
    QTextStream out(stdout);
    out << "status " << (items->empty() ? QStringLiteral("none") : items->front().status.text()) << '\n';
    auto episodes = database.run(
        [&](DbSession& session) { return selectWhere<LibraryEpisodes>(session, "WHERE file_path = ?", {video}); });
    auto movies = database.run(
        [&](DbSession& session) { return selectWhere<LibraryMovies>(session, "WHERE file_path = ?", {video}); });
    if (!episodes || !movies) return failWith((episodes ? movies.error() : episodes.error()).message);
    const std::optional<QString> named = !episodes->empty() ? episodes->front().subtitlePath
                                         : !movies->empty() ? movies->front().subtitlePath
                                                            : std::nullopt;
    out << "subtitle " << named.value_or(QStringLiteral("none")) << '\n';
    auto entries = database.run([&](DbSession& session) {
        return selectWhere<TrackRecordEntries>(
            session, "WHERE change_type = 'subtitle_replace' AND source_directory = ? ORDER BY id",
            {QFileInfo(video).absolutePath()});
    });
    if (!entries) return failWith(entries.error().message);
    for (const TrackRecordEntry& entry : *entries) {
        out << "replace " << entry.targetPath << " reverted=" << (entry.revertedAt ? 1 : 0) << '\n';
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    const QStringList arguments = app.arguments();
    const std::shared_ptr<LibraryDatabase> database = openProgramDatabase();
    int code = 2;
    if (arguments.size() == 5 && arguments[1] == u"generate") {
        code = generate(*database, arguments[2], arguments[3], arguments[4]);
    } else if (arguments.size() == 3 && arguments[1] == u"report") {
        code = report(*database, arguments[2]);
    } else {
        QTextStream(stderr) << "usage: review_queue_tool generate <video> <srt> <language> | report <video>\n";
    }
    (void)closeLibraryDatabase(database);
    return code;
}
