/*
 * Finds an older release to go back to, judges whether it can open the present database, and
 * downloads it on request. The search fetches and parses the feed, picks a candidate and attaches
 * a verdict from this machine's schema history. The resulting offer carries all that the later
 * steps need about the release, so the note and the download work from it without reading the feed
 * again. The download itself is left to downloadVerifiedPackage, whose failures are reworded here
 * for the user.
 */
#include "app/safety/updates/downgrade_offer.h"

#include "app/db/schema_history.h"
#include "app/safety/updates/version_order.h"

#include <QDebug>

namespace vlx::updates {

std::optional<AppcastEntry> pickDowngradeCandidate(const QString& runningVersion, const QList<AppcastEntry>& entries) {
    for (const AppcastEntry& entry : entries) {
        // The running version is the first argument, so this asks for entries older than it; an
        // equal version does not pass. With 1.5 running and a feed listing 1.6, 1.5, 1.4, 1.3, the
        // result is 1.4. Feed order decides, not the highest version.
        if (isSignedLinuxEntry(entry) && isNewerVersion(runningVersion, entry.version)) return entry;
    }
    return std::nullopt;
}

DowngradeSchemaVerdict schemaVerdictFor(const SettingsStore& settings, const QString& version, int currentSchema) {
    const auto history = readSchemaHistory(settings);
    if (!history) return DowngradeSchemaVerdict::unknown;
    for (const SchemaHistoryEntry& entry : *history) {
        // Versions are matched by exact text, and the first matching record settles the verdict.
        if (entry.appVersion != version) continue;
        // With a current schema of 12, a version that recorded 11 is blocked, while one that
        // recorded 12 or more is not.
        return entry.schemaVersion < currentSchema ? DowngradeSchemaVerdict::blocked : DowngradeSchemaVerdict::safe;
    }
    return DowngradeSchemaVerdict::unknown;
}

std::optional<DowngradeOffer> findDowngradeOffer(const HttpClient& client, const QUrl& feed, const TlsTrust& trust,
                                                 const QString& runningVersion, const SettingsStore& settings,
                                                 int currentSchema, const std::atomic_bool* cancel) {
    // The feed may take up to 1 MiB, with a receive limit of 20 seconds.
    const auto body = fetchReleaseBytes(client, feed, trust, 1024 * 1024, std::chrono::seconds(20), cancel,
                                        QStringLiteral("[Downgrade] "));
    if (!body) {
        qWarning().noquote() << u"[Downgrade] offer check failed — " + body.error();
        return std::nullopt;
    }
    const auto entries = parseAppcastEntries(*body);
    if (!entries) {
        qWarning().noquote() << "[Downgrade] offer check failed — the feed is not readable";
        return std::nullopt;
    }
    const auto candidate = pickDowngradeCandidate(runningVersion, *entries);
    // Having nothing older to offer is an ordinary outcome, so it is not logged.
    if (!candidate) return std::nullopt;
    // A blocked candidate is still returned with its verdict; downloadPreviousVersion is what
    // refuses it.
    return DowngradeOffer{candidate->version, *candidate,
                          schemaVerdictFor(settings, candidate->version, currentSchema)};
}

QString downgradeCompatibilityNote(const DowngradeOffer& offer) {
    switch (offer.verdict) {
        case DowngradeSchemaVerdict::unknown:
            return u"VLX has no record of running version " + offer.version +
                   u" on this machine, so database compatibility cannot be confirmed. A backup from "
                   u"Settings → Storage & Backups first is strongly recommended.";
        case DowngradeSchemaVerdict::safe:
            return QStringLiteral("Your library database is compatible with that version.");
        case DowngradeSchemaVerdict::blocked:
            // A blocked offer has no note, so the caller gets an empty string.
            break;
    }
    return {};
}

Result<QString> downloadPreviousVersion(const HttpClient& client, const ReleaseSource& source,
                                        const DowngradeOffer& offer, const std::atomic_bool* cancel) {
    if (offer.verdict == DowngradeSchemaVerdict::blocked)
        return tl::make_unexpected(QStringLiteral("This version cannot open your current library database."));
    // verifySignedBytes would refuse an empty signature too, but only after the whole package had
    // been fetched.
    if (offer.entry.edSignature.isEmpty())
        return tl::make_unexpected(QStringLiteral("The previous version is not signed."));
    // The length of -1 turns off the comparison with the feed's announced size. The source's byte
    // limit and the signature check still apply.
    const auto path = downloadVerifiedPackage(
        client, source, {QUrl(offer.entry.url), offer.version, offer.entry.edSignature, -1}, cancel);
    if (path) return *path;
    switch (path.error().kind) {
        case ReleaseDownloadFailure::empty:
            return tl::make_unexpected(QStringLiteral("Download was empty."));
        case ReleaseDownloadFailure::badSignature:
            return tl::make_unexpected(QStringLiteral("The download failed its signature check and was discarded."));
        // These kinds share the general sentence below, and their detail goes to the log only.
        // They are listed instead of using a default, so a compiler can warn when a new kind is
        // not handled.
        case ReleaseDownloadFailure::notFetched:
        case ReleaseDownloadFailure::wrongLength:
        case ReleaseDownloadFailure::notSaved:
            break;
    }
    qWarning().noquote() << u"[Downgrade] failed — " + path.error().sentence;
    return tl::make_unexpected(QStringLiteral("The download could not be completed. Nothing was changed."));
}

}  // namespace vlx::updates
