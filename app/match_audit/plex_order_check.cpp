/*
 * Compares the season and episode numbers Plex gives each file with the numbers the library stores
 * for it, and keeps the outcome as a JSON document. A run indexes the library's rows, asks each
 * server for its TV libraries, turns their shows into findings, then saves the document and
 * publishes it as the new state. A server that cannot be read becomes an entry with an error,
 * while a failure to read the library or the server list ends the run and brings the previous
 * result back. The state is shared between threads under one mutex, and the change signal goes out
 * after that mutex is released.
 */
#include "app/match_audit/plex_order_check.h"

#include "app/core/clock.h"
#include "app/core/file_io.h"
#include "app/core/text_sanitizer.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/server_connections.h"
#include "app/servers/plex_tvdb_notice.h"
#include "app/servers/saved_server_connections.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vlx::match_audit {
namespace {

// Written into each document and required when it is read back: any other value rejects the whole
// file.
constexpr auto kOrderCheckSchema = "vlx-plex-order-check";
// 8,388,608 bytes, tested against the file's size before its content is read into memory.
constexpr qint64 kOrderCheckMaxBytes = 8 * 1024 * 1024;
constexpr int kOrderCheckMaxFindings = 20000;
constexpr int kOrderCheckTextLimit = 600;
// Applies to a fresh comparison and to reading a stored one, so a loaded document cannot hold more
// examples than a run produces.
constexpr std::size_t kOrderCheckExamples = 3;
// Shown to the user in place of a connection error, whose own text goes to the log.
const QString kServerNotRead =
    QStringLiteral("Could not read this server. Check that it is running and reachable, then try again.");

// Searches by way of plexOrderKindName, so each name is spelled in one place. A new kind must join
// the list below too, or its stored findings are skipped on reading.
std::optional<PlexOrderKind> orderKindNamed(const QString& name) {
    for (PlexOrderKind kind : {PlexOrderKind::differs, PlexOrderKind::cannotTell, PlexOrderKind::same})
        if (plexOrderKindName(kind) == name) return kind;
    return std::nullopt;
}

// A whole number of at least 0 in a JSON value.
std::optional<int> wholeCount(const QJsonValue& value) {
    // A number stored as text, such as "3", gives none; it is not converted.
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // 2.5 truncates to 2, which differs from it, so fractions are refused. The bound of 1e9 fits
    // an int, so an accepted number survives the final cast unchanged.
    if (number < 0 || number != static_cast<double>(static_cast<qint64>(number)) || number > 1e9) return std::nullopt;
    return static_cast<int>(number);
}

// A value that is not a string reads as empty text, so the server or finding it belongs to is
// kept.
QString storedText(const QJsonValue& value) {
    return value.isString() ? sanitizeDisplayText(value.toString(), kOrderCheckTextLimit) : QString();
}

std::vector<PlexOrderExample> examplesFrom(const QJsonValue& value) {
    std::vector<PlexOrderExample> examples;
    for (const QJsonValue& entry : value.toArray()) {
        // Counts the examples accepted so far, so a malformed entry does not use up one of the
        // three places.
        if (examples.size() == kOrderCheckExamples) break;
        const QJsonArray numbers = entry.toArray();
        if (!entry.isArray() || numbers.size() != 4) continue;
        std::optional<int> read[4];
        for (int i = 0; i < 4; ++i) read[i] = wholeCount(numbers[i]);
        // One unreadable number drops the whole example, since the remaining three would say
        // nothing reliable.
        if (!read[0] || !read[1] || !read[2] || !read[3]) continue;
        examples.push_back({*read[0], *read[1], *read[2], *read[3]});
    }
    return examples;
}

// Writes each example as a bare array of four numbers: library 1x5 against Plex 1x6 becomes
// [1,5,1,6]. examplesFrom reads them by position, so the two must keep the same order.
QJsonObject findingToJson(const PlexOrderFinding& finding) {
    QJsonArray examples;
    for (const PlexOrderExample& example : finding.examples)
        examples.append(QJsonArray{example.fileSeason, example.fileEpisode, example.plexSeason, example.plexEpisode});
    return {{QStringLiteral("library"), finding.library},
            {QStringLiteral("show"), finding.show},
            {QStringLiteral("ordering"), finding.ordering},
            {QStringLiteral("kind"), plexOrderKindName(finding.kind)},
            {QStringLiteral("compared"), finding.compared},
            {QStringLiteral("differing"), finding.differing},
            {QStringLiteral("notCompared"), finding.notCompared},
            {QStringLiteral("examples"), examples}};
}

}  // namespace

// Renaming a value here makes orderKindNamed skip the findings already saved under the old name.
QString plexOrderKindName(PlexOrderKind kind) {
    switch (kind) {
    case PlexOrderKind::differs: return QStringLiteral("differs");
    case PlexOrderKind::cannotTell: return QStringLiteral("cannotTell");
    case PlexOrderKind::same: return QStringLiteral("same");
    }
    return {};
}

// "D:\TV\Dark" becomes "d:/tv/dark". The result is for lookups; on a file system that tells letter
// case apart it need not name the file.
QString normalizePathKey(const QString& path) {
    QString key = path;
    key.replace(u'\\', u'/');
    return key.toLower();
}

// Both "/mnt/tv/Dark/Season 01/e01.mkv" and "Z:\Media\Dark\Season 01\E01.mkv" give "dark/season
// 01/e01.mkv", which is how one file seen under two roots is recognised.
std::optional<QString> orderCheckTailKey(const QString& path) {
    // Empty parts are skipped so that a leading or doubled slash does not count: "/tv/a.mkv" has
    // two parts and therefore no tail.
    const QStringList parts = normalizePathKey(path).split(u'/', Qt::SkipEmptyParts);
    if (parts.size() < 3) return std::nullopt;
    return parts.mid(parts.size() - 3).join(u'/');
}

// Fills all three tables in one pass and counts the files behind each loose key, then removes the
// shared keys. Removal has to wait for the full count: dropping a key at its second file would let
// a third file insert it again.
LocalEpisodeIndex::LocalEpisodeIndex(const std::vector<LibraryEpisode>& episodes) {
    QHash<QString, int> folded;
    QHash<QString, int> tails;
    for (const LibraryEpisode& row : episodes) {
        // A row lacking either number enters no table and no count.
        if (!row.season || !row.episode) continue;
        const std::pair<int, int> numbers{static_cast<int>(*row.season), static_cast<int>(*row.episode)};
        const QString key = normalizePathKey(row.filePath);
        // Counted the first time a stored path is seen, so a path that occurs in two rows does not
        // make its own folded key ambiguous. The numbers of the later row win.
        if (!byExactPath_.contains(row.filePath)) ++folded[key];
        byExactPath_.insert(row.filePath, numbers);
        byPath_.insert(key, numbers);
        if (const auto tail = orderCheckTailKey(row.filePath)) {
            ++tails[*tail];
            byTail_.insert(*tail, numbers);
        }
    }
    // Two files whose paths differ only in letter case are two files here:
    // a folded key they share names neither.
    for (auto it = folded.cbegin(); it != folded.cend(); ++it)
        if (it.value() > 1) byPath_.remove(it.key());
    // Copies of one episode under two roots share a tail. Picking either could report a difference
    // that does not exist, so the tail finds neither.
    for (auto it = tails.cbegin(); it != tails.cend(); ++it)
        if (it.value() > 1) byTail_.remove(it.key());
}

// Goes from the strictest key to the loosest and stops at the first hit, so a file stored under
// exactly this path wins over one that merely resembles it.
std::optional<std::pair<int, int>> LocalEpisodeIndex::find(const QString& path) const {
    if (const auto hit = byExactPath_.constFind(path); hit != byExactPath_.cend()) return *hit;
    if (const auto hit = byPath_.constFind(normalizePathKey(path)); hit != byPath_.cend()) return *hit;
    if (const auto tail = orderCheckTailKey(path))
        if (const auto hit = byTail_.constFind(*tail); hit != byTail_.cend()) return *hit;
    return std::nullopt;
}

// The result is never empty, because blank settings are passed over and a default closes the
// chain.
QString effectiveShowOrdering(const servers::PlexTvLibrary& library, const servers::PlexShowEntry& show) {
    // The agent decides before either setting is looked at, so a show's own ordering has no effect
    // here.
    if (library.agent == u"com.plexapp.agents.thetvdb") return QStringLiteral("aired");
    // A setting of spaces counts as not set. The trimmed text is returned because
    // compareShowNumbering tests it against the known orders.
    if (show.showOrdering && !show.showOrdering->trimmed().isEmpty()) return show.showOrdering->trimmed();
    if (library.showOrdering && !library.showOrdering->trimmed().isEmpty()) return library.showOrdering->trimmed();
    return QStringLiteral("tmdbAiring");
}

// Sorts each file of a show into compared or not compared, counts the differences among the
// compared ones, and picks the kind once all files are through.
std::vector<PlexOrderFinding> compareShowNumbering(const std::vector<servers::PlexTvLibrary>& libraries,
                                                   const LocalEpisodeIndex& index) {
    std::vector<PlexOrderFinding> findings;
    for (const servers::PlexTvLibrary& library : libraries) {
        for (const servers::PlexShowEntry& show : library.shows) {
            PlexOrderFinding finding;
            finding.library = library.title;
            finding.show = show.title;
            finding.ordering = effectiveShowOrdering(library, show);
            for (const servers::PlexEpisodeFile& file : show.episodes) {
                const auto local = index.find(file.filePath);
                // Covers a file the index cannot place and a file Plex has no full number for.
                // Each file raises exactly one of the two counters, so together they give the
                // show's file count.
                if (!local || !file.season || !file.episode) {
                    ++finding.notCompared;
                    continue;
                }
                ++finding.compared;
                if (*file.season == local->first && *file.episode == local->second) continue;
                ++finding.differing;
                // Counting goes on after the examples are full: ten renumbered files give a
                // differing count of 10 and three examples.
                if (finding.examples.size() < kOrderCheckExamples)
                    finding.examples.push_back({local->first, local->second, *file.season, *file.episode});
            }
            if (servers::isKnownEpisodeOrder(finding.ordering)) {
                // Plex numbers the show by TheTVDB like the file names: nothing to compare yet.
                finding.kind = PlexOrderKind::cannotTell;
                // Differences counted above are discarded so that they do not contradict the kind;
                // compared and notCompared keep their values.
                finding.differing = 0;
                finding.examples.clear();
            } else {
                // A show with no compared file also has no differences and becomes same; its
                // compared count of 0 tells it from a show that was really checked.
                finding.kind = finding.differing == 0 ? PlexOrderKind::same : PlexOrderKind::differs;
            }
            findings.push_back(std::move(finding));
        }
    }
    return findings;
}

// The error key is written for a failed server and left out otherwise, while findings is written
// for each server, if need be as an empty array.
QByteArray plexOrderCheckToJson(const PlexOrderCheckDocument& document) {
    QJsonArray servers;
    for (const PlexOrderServerResult& server : document.servers) {
        QJsonObject entry{{QStringLiteral("server"), server.server}};
        if (server.error) entry.insert(QStringLiteral("error"), *server.error);
        QJsonArray findings;
        for (const PlexOrderFinding& finding : server.findings) findings.append(findingToJson(finding));
        entry.insert(QStringLiteral("findings"), findings);
        servers.append(entry);
    }
    // The time is stored in UTC with milliseconds, so the text does not depend on the machine's
    // time zone; reading turns it back into local time.
    const QJsonObject root{{QStringLiteral("schema"), QLatin1String(kOrderCheckSchema)},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("checkedAt"), document.checkedAt.toUTC().toString(Qt::ISODateWithMs)},
                           {QStringLiteral("servers"), servers}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Strict about the frame and lenient about the content: a wrong schema, version, time or server
// list rejects the document, while a bad server or finding inside it is skipped.
std::optional<PlexOrderCheckDocument> plexOrderCheckFromJson(const QByteArray& json) {
    const QJsonDocument parsed = QJsonDocument::fromJson(json);
    if (!parsed.isObject()) return std::nullopt;
    const QJsonObject root = parsed.object();
    const std::optional<int> version = wholeCount(root.value(QStringLiteral("version")));
    const QDateTime checkedAt =
        QDateTime::fromString(root.value(QStringLiteral("checkedAt")).toString(), Qt::ISODateWithMs);
    if (root.value(QStringLiteral("schema")).toString() != QLatin1String(kOrderCheckSchema) || !version ||
        *version > 1 || !checkedAt.isValid() || !root.value(QStringLiteral("servers")).isArray())
        return std::nullopt;
    PlexOrderCheckDocument document;
    document.checkedAt = checkedAt.toLocalTime();
    // Counts accepted findings across all servers together. Once the limit is reached, later
    // servers still get their entry, with no findings in it.
    int read = 0;
    for (const QJsonValue& value : root.value(QStringLiteral("servers")).toArray()) {
        if (!value.isObject()) continue;
        const QJsonObject entry = value.toObject();
        PlexOrderServerResult server;
        server.server = storedText(entry.value(QStringLiteral("server")));
        if (entry.value(QStringLiteral("error")).isString())
            server.error = storedText(entry.value(QStringLiteral("error")));
        for (const QJsonValue& item : entry.value(QStringLiteral("findings")).toArray()) {
            if (read == kOrderCheckMaxFindings) break;
            if (!item.isObject()) continue;
            const QJsonObject object = item.toObject();
            const auto kind = orderKindNamed(object.value(QStringLiteral("kind")).toString());
            // Without a kind there is no verdict to show, so the finding is dropped, whereas an
            // unreadable count below becomes 0.
            if (!kind || !object.value(QStringLiteral("kind")).isString()) continue;
            ++read;
            PlexOrderFinding finding;
            finding.library = storedText(object.value(QStringLiteral("library")));
            finding.show = storedText(object.value(QStringLiteral("show")));
            finding.ordering = storedText(object.value(QStringLiteral("ordering")));
            finding.kind = *kind;
            finding.compared = wholeCount(object.value(QStringLiteral("compared"))).value_or(0);
            finding.differing = wholeCount(object.value(QStringLiteral("differing"))).value_or(0);
            finding.notCompared = wholeCount(object.value(QStringLiteral("notCompared"))).value_or(0);
            finding.examples = examplesFrom(object.value(QStringLiteral("examples")));
            server.findings.push_back(std::move(finding));
        }
        document.servers.push_back(std::move(server));
    }
    return document;
}

// A failed write is logged and not reported to the caller, so a run still succeeds and its result
// stays available in memory.
void PlexOrderCheckStore::savePlexOrderCheck(const PlexOrderCheckDocument& document) const {
    if (auto written = writeFileAtomically(filePath_, plexOrderCheckToJson(document)); !written)
        qWarning().noquote() << u"PlexOrderCheckStore: write failed - " + written.error();
}

std::optional<PlexOrderCheckDocument> PlexOrderCheckStore::loadPlexOrderCheck() const {
    const QFileInfo info(filePath_);
    if (info.exists() && info.size() > kOrderCheckMaxBytes) return std::nullopt;
    auto bytes = readFileIfPresent(filePath_);
    if (!bytes) {
        qWarning().noquote() << u"PlexOrderCheckStore: unreadable - " + bytes.error();
        return std::nullopt;
    }
    // The outer result says whether reading worked, the inner one whether there was a file. An
    // absent file is the normal state before the first check and is not logged.
    if (!*bytes) return std::nullopt;
    auto document = plexOrderCheckFromJson(**bytes);
    if (!document) qWarning().noquote() << QStringLiteral("PlexOrderCheckStore: unreadable - not a numbering check");
    return document;
}

// Connects to nothing yet: each entry carries a function that makes the connection when the run
// reaches that server.
Result<std::vector<PlexOrderServer>> plexOrderServers(LibraryDatabase& database,
                                                      const servers::SavedServerConnections& connections) {
    auto rows = database.run([](DbSession& session) { return allServerConnections(session); });
    if (!rows) return tl::make_unexpected(rows.error().message);
    std::vector<PlexOrderServer> servers;
    for (const ServerConnectionRow& row : *rows) {
        if (row.serverType != u"plex" || row.isLocal) continue;
        // The row is captured by copy because the rows are gone after the return. The connections
        // are captured by reference and must outlive the returned list.
        servers.push_back({row.name, [&connections, row] { return connections.connectionForRow(row); }});
    }
    return servers;
}

// The clock is kept as a reference, so it must outlive this object.
PlexOrderCheck::PlexOrderCheck(std::shared_ptr<LibraryDatabase> database, PlexOrderCheckStore store,
                               ServerList servers, const Clock& clock)
    : database_(std::move(database)), store_(std::move(store)), servers_(std::move(servers)), clock_(clock) {}

// Returns a copy made under the lock, so a caller can use it while a run replaces the state.
PlexOrderCheckState PlexOrderCheck::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

// Replaces the whole state, so a caller that wants to keep the previous result has to pass it in
// again.
void PlexOrderCheck::setState(PlexOrderCheckState state) {
    {
        std::lock_guard lock(mutex_);
        state_ = std::move(state);
    }
    // Emitted after the lock is released: a directly connected slot that calls state() would
    // otherwise lock the same non-recursive mutex twice on one thread.
    Q_EMIT changed();
}

void PlexOrderCheck::loadStored() {
    std::optional<PlexOrderCheckDocument> stored = store_.loadPlexOrderCheck();
    if (!stored) return;
    {
        std::lock_guard lock(mutex_);
        // The file was read without the lock, so a run may have begun or finished meanwhile; its
        // state must not be overwritten by the older document.
        if (state_.result || state_.running) return;
        state_.result = std::move(stored);
    }
    Q_EMIT changed();
}

Result<void> PlexOrderCheck::runPlexOrderCheck() {
    std::optional<PlexOrderCheckDocument> previous;
    {
        std::lock_guard lock(mutex_);
        // The test and the setting of the flag share one lock, so two callers cannot both start.
        // The second one gets success, not an error.
        if (state_.running) return {};
        state_.running = true;
        state_.phase = QStringLiteral("Starting");
        // Kept so that progress updates go on showing the last result and a failure can restore
        // it.
        previous = state_.result;
    }
    Q_EMIT changed();
    // Early exits below go through this, because it clears running; a plain return would leave the
    // flag set and block later runs.
    const auto fail = [this, &previous](const QString& error) -> Result<void> {
        qWarning().noquote() << u"[PlexOrderCheck] failed: " + error;
        setState({previous, false, std::nullopt});
        return tl::make_unexpected(error);
    };
    auto episodes = database_->run([](DbSession& session) { return allLibraryEpisodes(session); });
    if (!episodes) return fail(episodes.error().message);
    const LocalEpisodeIndex index(*episodes);
    auto servers = servers_();
    if (!servers) return fail(servers.error());
    PlexOrderCheckDocument document;
    for (const PlexOrderServer& server : *servers) {
        PlexOrderServerResult result = checkServer(server, index, previous);
        // An empty name is how checkServer says that the server is to be left out.
        if (!result.server.isEmpty()) document.servers.push_back(std::move(result));
    }
    document.checkedAt = clock_.now();
    int needLook = 0;
    for (const PlexOrderServerResult& server : document.servers)
        for (const PlexOrderFinding& finding : server.findings)
            if (finding.kind != PlexOrderKind::same) ++needLook;
    qInfo().noquote() << u"[PlexOrderCheck] checked " + QString::number(document.servers.size()) + u" server(s), " +
                             QString::number(needLook) + u" show(s) need a look";
    store_.savePlexOrderCheck(document);
    setState({std::move(document), false, std::nullopt});
    return {};
}

// Gives one of three outcomes: an entry with findings, an entry with an error, or an unnamed entry
// for a server to leave out. None of them ends the run.
PlexOrderServerResult PlexOrderCheck::checkServer(const PlexOrderServer& server, const LocalEpisodeIndex& index,
                                                  const std::optional<PlexOrderCheckDocument>& previous) {
    Result<std::unique_ptr<servers::MediaServerConnection>> connection = server.connect();
    if (!connection) {
        // Not the server's own answer: the user can only be told to try again.
        qWarning().noquote() << u"[PlexOrderCheck] " + server.name + u" not read: " + connection.error();
        return {server.name, kServerNotRead, {}};
    }
    // A null connection and a connection of another type both give null here.
    const auto* plex = dynamic_cast<const servers::PlexConnection*>(connection->get());
    // Without a sign-in the server is left out, not listed with an error.
    if (!plex) return {};
    auto libraries = plex->readPlexTvLibraries([this, &server, &previous](int done, int total) {
        // The libraries done so far are shown plus one: 0 of 5 reads "library 1 of 5". At 5 of 5
        // nothing is published, since no further library follows.
        if (done < total)
            setState({previous, true, server.name + u": library " + QString::number(done + 1) + u" of " +
                                           QString::number(total)});
    });
    if (!libraries) {
        // Unlike a failed connection, this message is handed on to the user as well as logged.
        const QString message = libraries.error().message();
        qWarning().noquote() << u"[PlexOrderCheck] " + server.name + u" not read: " + message;
        return {server.name, message, {}};
    }
    return {server.name, std::nullopt, compareShowNumbering(*libraries, index)};
}

}  // namespace vlx::match_audit
