#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace vlx::updates {
struct ReleaseTrust;
}

namespace vlx::support {

// The vendor's addresses this build names: the web and download hosts of the
// release trust, and the status host, issue tracker and community page.
struct AboutAddresses {
    QUrl website;
    QUrl downloadHost;
    QUrl statusHost;
    QUrl issueTracker;  // the list of issues; new ones are filed under "/new"
    QUrl community;
};
AboutAddresses aboutAddressesOf(const updates::ReleaseTrust& release);

// One button of the About page that opens a web address.
struct AboutLink {
    QString label;
    QUrl address;
};

// "Website", "Service status" and "Changelog".
QList<AboutLink> projectLinks(const AboutAddresses& addresses);
// "Report a bug", "Request a feature", "Browse issues" and "Community".
QList<AboutLink> communityLinks(const AboutAddresses& addresses);
// The tracker's new-issue page with one of its forms ("bug_report.yml").
QUrl newIssueAddress(const QUrl& tracker, const QString& form);
// "/status.json" on the status host; empty when the build names none.
QUrl serviceStatusAddress(const AboutAddresses& addresses);
// "Source for GPL/LGPL components": "/source/" on the download host.
QUrl componentSourcesAddress(const AboutAddresses& addresses);
// TheTVDB's web site, credited as the source of show and film details.
QUrl metadataSourceAddress();

// Only http(s) addresses with a host are opened; anything else is ignored.
bool isOpenableLink(const QUrl& address);

}  // namespace vlx::support
