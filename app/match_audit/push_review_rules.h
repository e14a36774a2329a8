#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"

#include <QSet>
#include <QString>

#include <vector>

namespace vlx::match_audit {

// The open issues the library could settle on their servers: an item id to
// tell and a local TMDB or TVDB id to send, in list order.
std::vector<ServerMatchIssue> pushableIssues(const std::vector<ServerMatchIssue>& open);

// What the push review has ticked: the first non-empty list ticks the
// issues whose two titles agree; every later list only drops the ticks of
// issues that are gone.
struct PushReviewSelection {
    QSet<qint64> selected;
    bool initialised = false;

    void follow(const std::vector<ServerMatchIssue>& pushable);
};

// The lines of the dialog: the intro, the named-differently line and the
// not-yet-pushable line (empty when they do not apply).
QString pushReviewIntro(int pushable);
QString pushReviewNamedDifferently(int count);
QString pushReviewNotYetPushable(int count);
// A row: the title (the local title, else the file name) and the line that
// says where it goes ("→ Plex (currently "Dark")  ·  TMDB 1 · TVDB 2").
QString pushReviewRowTitle(const ServerMatchIssue& issue);
QString pushReviewRowDetail(const ServerMatchIssue& issue);
// "Review & push", with the number of pushable issues when there are any.
QString reviewAndPushLabel(int pushable);

}  // namespace vlx::match_audit
