#pragma once

#include <QStringList>
#include <QUrl>

namespace vlx {

// Whether the web page of a match identifier (a TheTVDB or TMDB id shown
// beside a match) may be opened in the browser.
enum class MatchLinkDecision {
    Open,           // online mode is on and the host is on the allow-list
    OnlineModeOff,  // nothing is opened while online mode is off
    BlockedHost,    // the host is not exactly one of the allowed hosts
};

MatchLinkDecision decideMatchLink(const QUrl& link, bool onlineMode);

// The exact host names a match link may point at; subdomains that are not
// listed do not match.
const QStringList& matchLinkAllowedHosts();

}  // namespace vlx
