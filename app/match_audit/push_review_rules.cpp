/*
 * Decides which match issues the push review offers, which of them start ticked, and how its lines
 * read. The open issues are filtered first, and the filtered list then goes to the selection each
 * time it changes, so that ticks stay in step with it. The text functions keep no state and build
 * each line from the count or issue they are given.
 */
#include "app/match_audit/push_review_rules.h"

#include "app/match_audit/server_match_fixes.h"
#include "app/servers/server_records.h"

#include <QStringList>

namespace vlx::match_audit {

std::vector<ServerMatchIssue> pushableIssues(const std::vector<ServerMatchIssue>& open) {
    std::vector<ServerMatchIssue> pushable;
    for (const ServerMatchIssue& issue : open)
        if (issue.isPushable()) pushable.push_back(issue);
    return pushable;
}

void PushReviewSelection::follow(const std::vector<ServerMatchIssue>& pushable) {
    // An empty list leaves the flag unset, so the initial ticks wait for the first list that has
    // issues. Afterwards the user's own choices are not ticked again.
    if (!initialised && !pushable.empty()) {
        for (const ServerMatchIssue& issue : pushable)
            if (issue.isSafeToPush()) selected.insert(issue.id);
        initialised = true;
    }
    QSet<qint64> present;
    for (const ServerMatchIssue& issue : pushable) present.insert(issue.id);
    // Without this, the id of an issue that has left the list would stay selected.
    selected.intersect(present);
}

QString pushReviewIntro(int pushable) {
    if (pushable == 0) return QStringLiteral("Nothing to push — your server matches are up to date.");
    // The second placeholder carries the plural and the verb: "1 local match change is ahead", "3
    // local match changes are ahead".
    return QStringLiteral("%1 local match change%2 ahead of your servers. Choose which to push. Nothing is sent "
                          "until you press Push.")
        .arg(pushable)
        .arg(pushable == 1 ? QStringLiteral(" is") : QStringLiteral("s are"));
}

QString pushReviewNamedDifferently(int count) {
    if (count <= 0) return {};
    return QStringLiteral("%1 of these are named differently on the server. Those are left unticked: the server "
                          "having a title is evidence, and VLX reading the file name is a guess.")
        .arg(count);
}

QString pushReviewNotYetPushable(int count) {
    if (count <= 0) return {};
    return QStringLiteral(
               "%1 more differ but can't be pushed yet (missing a server item id or a local TVDB/TMDB id).")
        .arg(count);
}

QString pushReviewRowTitle(const ServerMatchIssue& issue) {
    const QString local = issue.localTitle.value_or(QString()).trimmed();
    if (!local.isEmpty()) return local;
    QString path = issue.filePath;
    path.replace(u'\\', u'/');
    // With no slash the index is -1, so the cut starts at 0 and the whole text is the title.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString pushReviewRowDetail(const ServerMatchIssue& issue) {
    QString line = u"→ " + servers::serverLabel(issue.serverType);
    const QString server = issue.serverTitle.value_or(QString()).trimmed();
    line += server.isEmpty() ? QStringLiteral("  ·  ") : u" (currently \"" + server + u"\")  ·  ";
    QStringList ids;
    if (issue.localTmdbId) ids << QStringLiteral("TMDB %1").arg(*issue.localTmdbId);
    if (issue.localTvdbId) ids << QStringLiteral("TVDB %1").arg(*issue.localTvdbId);
    return line + ids.join(QStringLiteral(" · "));
}

QString reviewAndPushLabel(int pushable) {
    return pushable == 0 ? QStringLiteral("Review & push") : QStringLiteral("Review & push (%1)").arg(pushable);
}

}  // namespace vlx::match_audit
