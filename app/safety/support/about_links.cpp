/*
 * Builds the web addresses offered as links from a release's hosts and from addresses fixed at
 * build time. aboutAddressesOf gathers the bases, and the other builders mostly append a path to
 * one of them through withPath. Nothing is opened or fetched here; isOpenableLink is the test for
 * whether an address may be opened.
 */
#include "app/safety/support/about_links.h"

#include "app/identify/metadata/match_id_text.h"
#include "app/safety/updates/release_trust.h"

#include <QUrlQuery>

// The public status site; this build names none, so no status is fetched.
#ifndef VLX_STATUS_HOST
#define VLX_STATUS_HOST ""
#endif
#ifndef VLX_ISSUE_TRACKER
#define VLX_ISSUE_TRACKER "https://issues.velmora.app/issues"
#endif
#ifndef VLX_COMMUNITY_PAGE
#define VLX_COMMUNITY_PAGE "https://community.velmora.app"
#endif

namespace vlx::support {

namespace {

// Appends to the base's own path and drops one trailing slash first, so "/issues" and "/issues/"
// both give "/issues/new" for "/new".
QUrl withPath(const QUrl& base, const QString& path) {
    QUrl address = base;
    address.setPath(address.path().chopped(address.path().endsWith(u'/') ? 1 : 0) + path);
    return address;
}

}  // namespace

// Setting the query replaces one the tracker address may already carry.
QUrl newIssueAddress(const QUrl& tracker, const QString& form) {
    QUrl address = withPath(tracker, QStringLiteral("/new"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("template"), form);
    address.setQuery(query);
    return address;
}

AboutAddresses aboutAddressesOf(const updates::ReleaseTrust& release) {
    // The values fill the struct by position and share one type, so a swapped order would still
    // compile.
    return {release.webHost, release.downloadHost,
            QUrl(QStringLiteral(VLX_STATUS_HOST)), QUrl(QStringLiteral(VLX_ISSUE_TRACKER)),
            QUrl(QStringLiteral(VLX_COMMUNITY_PAGE))};
}

QList<AboutLink> projectLinks(const AboutAddresses& addresses) {
    return {{QStringLiteral("Website"), addresses.website},
            {QStringLiteral("Service status"),
             addresses.statusHost.isEmpty() ? QUrl() : withPath(addresses.statusHost, QStringLiteral("/"))},
            {QStringLiteral("Changelog"), withPath(addresses.website, QStringLiteral("/changelog"))}};
}

QList<AboutLink> communityLinks(const AboutAddresses& addresses) {
    return {{QStringLiteral("Report a bug"), newIssueAddress(addresses.issueTracker, QStringLiteral("bug_report.yml"))},
            {QStringLiteral("Request a feature"),
             newIssueAddress(addresses.issueTracker, QStringLiteral("feature_request.yml"))},
            {QStringLiteral("Browse issues"), addresses.issueTracker},
            {QStringLiteral("Community"), addresses.community}};
}

QUrl serviceStatusAddress(const AboutAddresses& addresses) {
    // A host that is not http or https gives an empty result too.
    if (!isOpenableLink(addresses.statusHost)) return {};
    return withPath(addresses.statusHost, QStringLiteral("/status.json"));
}

QUrl componentSourcesAddress(const AboutAddresses& addresses) {
    return withPath(addresses.downloadHost, QStringLiteral("/source/"));
}

QUrl metadataSourceAddress() { return QUrl(u"https://" + QString::fromLatin1(kTvdbSiteHost)); }

bool isOpenableLink(const QUrl& address) {
    // Lowercasing allows for schemes written in capitals.
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() && (scheme == u"https" || scheme == u"http");
}

}  // namespace vlx::support
