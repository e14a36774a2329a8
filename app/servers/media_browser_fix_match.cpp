/*
 * Reads and changes the film or show a Jellyfin or Emby item is matched to. writeMatch sends each
 * server type down its own path, but both follow the same steps: find the item, move up to its
 * series where needed, skip if a target id is already there, post the item back with the new ids,
 * then ask for a refresh. The Jellyfin path collects a report and keeps its error as the last
 * error; the Emby path logs its errors and remembers the user id under a mutex. Both track whether
 * the change was already sent, and pass that on when a request fails.
 */
#include "app/servers/media_browser_connection.h"

#include "app/servers/server_json.h"

#include <QDebug>

namespace vlx::servers {
namespace {

// Encodes "/" as well, so the key "a/b" becomes "a%2Fb" and stays one path segment.
QString itemSegment(const QString& key) {
    return QString::fromLatin1(QUrl::toPercentEncoding(key));
}

// The series an episode or season belongs to: a show's match is set on it.
std::optional<QString> seriesKeyOf(const Json& item, const ServerMatchTarget& target) {
    // Nothing means "stay on the item itself": for films, for a series, for an item without a type
    // and for an episode that names no series.
    if (target.kind != ServerMatchKind::tv) return std::nullopt;
    const auto type = serverJsonText(item, "Type");
    if (type != u"Episode" && type != u"Season") return std::nullopt;
    const auto series = serverJsonText(item, "SeriesId");
    if (!series || series->isEmpty()) return std::nullopt;
    return series;
}

// Whether the item's ProviderIds already hold one of the target's ids.
bool holdsTargetIds(const Json& item, const ServerMatchTarget& target) {
    const Json* ids = serverJsonMember(item, "ProviderIds");
    // The ids are compared as text, so 603 matches only the exact text "603". One equal id is
    // enough, even if the other differs, and a target without ids never matches.
    if (target.tmdbId && serverJsonText(ids, "Tmdb") == QString::number(*target.tmdbId)) return true;
    return target.tvdbId && serverJsonText(ids, "Tvdb") == QString::number(*target.tvdbId);
}

// Works on its own copy and returns the whole item, because the whole item is what the callers
// post back. Ids the target lacks stay as they were: with tmdbId 603, {"Tmdb": "10", "Tvdb": "5"}
// becomes {"Tmdb": "603", "Tvdb": "5"}.
Json withTargetIds(Json item, const ServerMatchTarget& target, bool dropImdb) {
    Json ids = item.contains("ProviderIds") && item["ProviderIds"].is_object() ? item["ProviderIds"] : Json::object();
    if (target.tmdbId) ids["Tmdb"] = QString::number(*target.tmdbId).toStdString();
    if (target.tvdbId) ids["Tvdb"] = QString::number(*target.tvdbId).toStdString();
    // Jellyfin's path asks for this and Emby's does not. Without it, the Imdb id read with the
    // item would be posted back beside the new ids.
    if (dropImdb) ids.erase("Imdb");
    item["ProviderIds"] = std::move(ids);
    return item;
}

// The first item of "/Items?Ids=<key>" with its ProviderIds.
Result<std::optional<Json>, ServerRequestError> jellyfinProviderItem(const ServerRequest& request, const QString& key) {
    const auto answer = request.get(QStringLiteral("/Items"),
                                    {{QStringLiteral("Ids"), key}, {QStringLiteral("Fields"), QStringLiteral("ProviderIds")}});
    // Callers must tell three outcomes apart: an error when the request failed, an empty optional
    // when it was answered without an item, and the item itself.
    if (!answer) return tl::make_unexpected(answer.error());
    const Json* first = serverJsonFirstObject(serverJsonMember(answer->json ? &*answer->json : nullptr, "Items"));
    if (!first) return std::optional<Json>();
    return std::optional<Json>(*first);
}

// Reads one item as the given user sees it, with the same three outcomes as jellyfinProviderItem.
Result<std::optional<Json>, ServerRequestError> userItem(const ServerRequest& request, const QString& userId,
                                                        const QString& key, const ServerQuery& query) {
    const auto answer = request.get(mediaBrowserUserItemPath(userId, key), query);
    if (!answer) return tl::make_unexpected(answer.error());
    if (!answer->json || !answer->json->is_object()) return std::optional<Json>();
    return std::optional<Json>(*answer->json);
}

const QString kNestedTransactionHint = QStringLiteral(
    "Jellyfin rejected the change (it errors on metadata writes while a library scan is running — \"nested "
    "transaction\"). Try again when Jellyfin is idle, or fix the match in Jellyfin directly.");

// The outcome of the Jellyfin write: the report of the write and, when it
// failed, the error kept in lastError.
struct JellyfinApplyOutcome {
    Json report = Json::object();
    std::optional<ServerRequestError> error;
    bool changeSent = false;  // the write of the ids was sent
};

JellyfinApplyOutcome jellyfinApplyMatch(const ServerRequest& request, const QString& itemKey,
                                        const ServerMatchTarget& target) {
    JellyfinApplyOutcome outcome;
    Json& report = outcome.report;
    // Writes the failure into both the report and the error and returns a copy of the outcome, so
    // what was noted before, changeSent included, goes with it.
    const auto fail = [&](const ServerRequestError& error) {
        report["error"] = describeRequestError(error);
        report["result"] = "failed";
        outcome.error = error;
        return outcome;
    };
    const auto users = request.get(QStringLiteral("/Users"));
    if (!users) return fail(users.error());
    const std::optional<QString> userId = users->json ? pickAdminUserId(*users->json) : std::nullopt;
    if (!userId) {
        // Replaces the report, which leaves it without a "result"; jellyfinFixMatch reads that as
        // a failure.
        outcome.report = Json{{"error", "no user"}};
        outcome.error = serverFormatError(QStringLiteral("no user"));
        return outcome;
    }
    QString key = itemKey;
    auto item = userItem(request, *userId, key, {});
    if (!item) return fail(item.error());
    if (*item) {
        if (const std::optional<QString> series = seriesKeyOf(**item, target)) {
            // From here on the key is the series, so the report, the write and the refresh all
            // concern the series and not the episode. The item is read again because the post must
            // carry the series' own data.
            key = *series;
            item = userItem(request, *userId, key, {});
            if (!item) return fail(item.error());
        }
    }
    report["itemId"] = key.toStdString();
    // Tested only now, so that the report already names the item that could not be read. It covers
    // the first read and the one of the series.
    if (!*item) return fail(serverFormatError(QStringLiteral("item is not an object")));

    // Set before the post, because a request that fails may still have reached the server.
    outcome.changeSent = true;
    const auto written = request.post(u"/Items/" + itemSegment(key), {}, withTargetIds(**item, target, true));
    if (!written) {
        const ServerRequestError& error = written.error();
        report["update"] = describeRequestError(error);
        // An error on the write does not prove that the ids were refused, so the item is read
        // back. If a target id is there, the match counts as done, outcome.error stays empty and
        // no refresh is asked for.
        const auto reread = jellyfinProviderItem(request, key);
        if (reread && *reread && holdsTargetIds(**reread, target)) {
            report["result"] = "ok (applied despite server metadata error)";
            return outcome;
        }
        report["result"] = "failed";
        report["error"] = describeRequestError(error);
        // The server's own words are in the body; the detail is used only when there is no body.
        const QString said = error.body.isEmpty() ? error.detail : QString::fromUtf8(error.body);
        ServerRequestError kept = error;
        if (said.contains(u"nested transaction") || said.contains(u"Error processing request")) {
            report["hint"] = kNestedTransactionHint.toStdString();
            // The hint replaces the detail in the copy that is kept, so lastError carries the
            // advice while the report still holds the original error.
            kept.detail = kNestedTransactionHint;
        }
        outcome.error = kept;
        return outcome;
    }
    report["update"] = Json{{"status", written->status}};
    const auto refreshed = request.post(u"/Items/" + itemSegment(key) + u"/Refresh",
                                        {{QStringLiteral("metadataRefreshMode"), QStringLiteral("FullRefresh")},
                                         {QStringLiteral("replaceAllMetadata"), QStringLiteral("false")},
                                         {QStringLiteral("replaceAllImages"), QStringLiteral("false")}});
    // A failed refresh fails the match although the write was answered; changeSent is true by then
    // and tells the caller so.
    if (!refreshed) return fail(refreshed.error());
    report["refresh"] = Json{{"status", refreshed->status}};
    report["result"] = "ok";
    return outcome;
}

// Gives text as it is and anything else as JSON, so an "update" entry may read {"status":204}. A
// missing key gives an empty string.
QString reportText(const Json& report, const char* key) {
    const auto found = report.find(key);
    if (found == report.end()) return {};
    return found->is_string() ? QString::fromStdString(found->get<std::string>())
                              : QString::fromStdString(found->dump());
}

}  // namespace

QString mediaBrowserUserItemPath(const QString& userId, const QString& itemId) {
    return u"/Users/" + itemSegment(userId) + u"/Items/" + itemSegment(itemId);
}

ServerMatchWrite MediaBrowserConnection::writeMatch(const QString& itemKey, const ServerMatchTarget& target) {
    return dialect_ == Dialect::jellyfin ? jellyfinFixMatch(itemKey, target) : embyFixMatch(itemKey, target);
}

std::optional<ServerMatchTarget> MediaBrowserConnection::currentMatch(const QString& itemKey,
                                                                      ServerMatchKind kind) const {
    ServerMatchTarget wanted;
    wanted.kind = kind;
    // Used for both server types, since this read needs no user id.
    auto item = jellyfinProviderItem(request_, itemKey);
    if (item && *item) {
        // The result replaces item, so the test below catches a failure of either read.
        if (const std::optional<QString> series = seriesKeyOf(**item, wanted)) item = jellyfinProviderItem(request_, *series);
    }
    if (!item) {
        logServerFailure(className(), "currentMatch", item.error().detail);
        return std::nullopt;
    }
    if (!*item) return std::nullopt;
    // Points into item, which must therefore stay unchanged while idOf is in use.
    const Json* ids = serverJsonMember(**item, "ProviderIds");
    const auto idOf = [ids](const char* name) -> std::optional<qint64> {
        bool ok = false;
        const qint64 id = serverJsonText(ids, name).value_or(QString()).toLongLong(&ok);
        // Accepts whole numbers above zero: "603" gives 603, while "0", "abc" and a missing id
        // give nothing.
        return ok && id > 0 ? std::optional(id) : std::nullopt;
    };
    ServerMatchTarget current;
    current.kind = kind;
    current.title = serverJsonText(**item, "Name").value_or(QString());
    current.tmdbId = idOf("Tmdb");
    current.tvdbId = idOf("Tvdb");
    return current;
}

ServerMatchWrite MediaBrowserConnection::jellyfinFixMatch(const QString& itemKey, const ServerMatchTarget& target) {
    // This first look only saves work. If it fails or finds nothing, the write is tried anyway and
    // reports its own errors.
    auto checked = jellyfinProviderItem(request_, itemKey);
    if (checked && *checked) {
        if (const std::optional<QString> series = seriesKeyOf(**checked, target))
            checked = jellyfinProviderItem(request_, *series);
    }
    if (checked && *checked && holdsTargetIds(**checked, target)) {
        qInfo().noquote() << u"[JellyfinConnection] fixMatch(" + itemKey +
                                 u"): server already on target id — skip (no re-identify)";
        return ServerMatchWrite::taken;
    }
    const JellyfinApplyOutcome outcome = jellyfinApplyMatch(request_, itemKey, target);
    const QString result = reportText(outcome.report, "result");
    // Matches both the plain "ok" and the longer text for a write that landed in spite of an
    // error.
    const bool ok = result.startsWith(u"ok");
    if (!ok) setLastError(outcome.error);
    QString said = u"OK — " + result;
    if (!ok) {
        said = QStringLiteral("FAILED — ");
        // Ordered from the most helpful text to the least; the first one that is not empty is
        // logged.
        for (const char* key : {"hint", "error", "update", "result"}) {
            const QString text = reportText(outcome.report, key);
            if (!text.isEmpty()) {
                said += text;
                break;
            }
        }
    }
    qInfo().noquote() << u"[JellyfinConnection] fixMatch(" + itemKey + u"): " + said;
    if (ok) return ServerMatchWrite::taken;
    return outcome.error ? failedMatchWrite(*outcome.error, outcome.changeSent) : ServerMatchWrite::refused;
}

Result<std::optional<QString>, ServerRequestError> MediaBrowserConnection::embyUserId() {
    {
        // The lock covers only the look at the stored id, not the request below, so a slow server
        // does not block other threads here. Two threads may both ask at first; each then stores
        // what it found.
        std::lock_guard lock(userMutex_);
        if (embyUserId_) return embyUserId_;
    }
    const auto users = request_.get(QStringLiteral("/Users"));
    if (!users) return tl::make_unexpected(users.error());
    const std::optional<QString> found = users->json ? pickAdminUserId(*users->json) : std::nullopt;
    std::lock_guard lock(userMutex_);
    // Only a found id is kept. If the server named no user, the next call asks again.
    if (found) embyUserId_ = found;
    return found;
}

ServerMatchWrite MediaBrowserConnection::embyFixMatch(const QString& itemKey, const ServerMatchTarget& target) {
    bool changeSent = false;
    // Holds changeSent by reference, so each failure reports the value at that moment: false for
    // the reads, true from the post onwards.
    const auto failed = [&changeSent](const ServerRequestError& error) {
        logServerFailure("EmbyConnection", "fixMatch", error.detail);
        return failedMatchWrite(error, changeSent);
    };
    const auto userId = embyUserId();
    if (!userId) return failed(userId.error());
    if (!*userId) return ServerMatchWrite::refused;
    // Asks for the ids explicitly, because both the test for the target and the merge before the
    // post start from them.
    const ServerQuery fields{{QStringLiteral("Fields"), QStringLiteral("ProviderIds")}};
    QString key = itemKey;
    auto item = userItem(request_, **userId, key, fields);
    if (!item) return failed(item.error());
    if (!*item) return ServerMatchWrite::refused;
    if (const std::optional<QString> series = seriesKeyOf(**item, target)) {
        key = *series;
        item = userItem(request_, **userId, key, fields);
        if (!item) return failed(item.error());
        if (!*item) return ServerMatchWrite::refused;
    }
    // A change sent earlier without an answer may have landed: a retry must
    // not send it again.
    if (holdsTargetIds(**item, target)) {
        qInfo().noquote() << u"[EmbyConnection] fixMatch(" + itemKey + u"): server already on target id — skip";
        return ServerMatchWrite::taken;
    }
    changeSent = true;
    const auto written = request_.post(u"/Items/" + itemSegment(key), {}, withTargetIds(**item, target, false));
    if (!written) return failed(written.error());
    // Other statuses count as a refusal, and the refresh is then left out.
    const bool ok = written->status == 200 || written->status == 204;
    if (ok) {
        // Unlike the Jellyfin refresh, this one asks the server to replace the metadata it already
        // holds.
        const auto refreshed = request_.post(u"/Items/" + itemSegment(key) + u"/Refresh",
                                             {{QStringLiteral("MetadataRefreshMode"), QStringLiteral("FullRefresh")},
                                              {QStringLiteral("ReplaceAllMetadata"), QStringLiteral("true")}});
        if (!refreshed) return failed(refreshed.error());
    }
    qInfo().noquote() << u"[EmbyConnection] fixMatch(" + itemKey + u"): " + (ok ? QStringLiteral("OK") : QStringLiteral("failed"));
    return ok ? ServerMatchWrite::taken : ServerMatchWrite::refused;
}

}  // namespace vlx::servers
