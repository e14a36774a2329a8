/*
 * Words the dialogs and notices of subtitle clean-up and runs the automatic clean-up. The free
 * functions only build text: they take candidates or counts a scan or removal has already produced
 * and touch neither disk nor settings. SubtitleAutoCleanup does the work, building a
 * SubtitleCleanup in each subtitle step to scan first and then purge what was found.
 * runAutoCleanup calls the steps in a fixed order, reports removals through a callback and stops
 * at the first error. The backup step also keeps a time stamp in the settings store, which limits
 * how often it scans.
 */
#include "app/subtitles/files/subtitle_cleanup_runs.h"

#include "app/core/counted_noun.h"
#include "app/core/formatters.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/subtitles/files/subtitle_cleanup_settings.h"
#include "app/trash/originals/library_cleanup_service.h"

#include <QDebug>

namespace vlx {
namespace {

const QString kLastAutoRunKey = QStringLiteral("subtitle_cleanup_last_auto_run");
// The same pattern writes and parses the stamp, to the second and with no time zone. If it
// changes, a stamp already stored may no longer parse; it then counts as no earlier run and the
// backup step goes ahead.
const QString kStampFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// Zero takes the plural as well: 0 gives "0 files", 1 gives "1 file", 2 gives "2 files".
QString plural(qint64 count) {
    return count == 1 ? QString() : QStringLiteral("s");
}

// Works for the three candidate types alike, since all it needs from them is a sizeBytes member.
// The sum is kept in 64 bits because a library's files can add up to more than an int holds.
template <class Candidate>
qint64 totalSize(const std::vector<Candidate>& candidates) {
    qint64 total = 0;
    for (const Candidate& candidate : candidates) total += candidate.sizeBytes;
    return total;
}

template <class Candidate>
QStringList pathsOf(const std::vector<Candidate>& candidates) {
    QStringList paths;
    for (const Candidate& candidate : candidates) paths << candidate.path;
    return paths;
}

// A run that removed nothing leaves no log line. Without noquote(), qInfo would print the QString
// in quotation marks.
void logRemoved(int count, const char* what) {
    if (count > 0) {
        qInfo().noquote()
            << QStringLiteral("LibraryCleanupService: auto-cleanup removed %1 %2").arg(count).arg(QLatin1String(what));
    }
}

}  // namespace

SubtitleCleanupMessage noRetainedLanguagesMessage() {
    return {QStringLiteral("Pick at least one language to keep first"),
            QStringLiteral("Choose them under \"Retained subtitle languages\" above. A subtitle whose name says it is "
                           "in another language is then offered for removal; one whose name does not clearly say is "
                           "left alone.")};
}

SubtitleCleanupMessage noLanguageMismatchMessage() {
    return {QStringLiteral("No language-mismatched subtitles found"),
            QStringLiteral("Every detected subtitle in your library is in one of the retained languages. Nothing to "
                           "clean up.")};
}

SubtitleCleanupConfirmation languageMismatchConfirmation(const std::vector<LanguageMismatchCandidate>& candidates,
                                                         const QStringList& retained, int trashRetentionDays) {
    const qint64 n = qint64(candidates.size());
    // The first arg() fills %1. The call with four strings then fills %2 to %5 in one pass, so a
    // percent sign inside one of those values is not taken for a marker. With one candidate the
    // sentence reads "1 subtitle file (...) is in a language"; with two, "2 subtitle files (...)
    // are in a language".
    const QString text =
        QStringLiteral(
            "%1 subtitle file%2 (%3) %4 in a language that is not on your list (%5). Files whose name does "
            "not clearly say a language are left alone.")
            .arg(n)
            .arg(plural(n), formatByteSize(totalSize(candidates)),
                 n == 1 ? QStringLiteral("is") : QStringLiteral("are"), retained.join(QStringLiteral(", ")));
    return {QStringLiteral("Move subtitles in other languages to the trash?"), text,
            subtitleTrashFileLines(pathsOf(candidates)), subtitleTrashRetentionText(trashRetentionDays),
            QStringLiteral("Move to trash")};
}

SubtitleCleanupMessage noOrphansMessage() {
    return {QStringLiteral("No orphan subtitles found"),
            QStringLiteral("Every subtitle sidecar under your library roots has a matching video file. Nothing to "
                           "clean up.")};
}

SubtitleCleanupConfirmation orphanConfirmation(const std::vector<OrphanSubtitleCandidate>& candidates,
                                               int trashRetentionDays) {
    const qint64 n = qint64(candidates.size());
    const bool one = n == 1;
    // The two halves are numbered separately: the first literal has had its own %1 filled before
    // the +, and the final arg() belongs to the second literal alone, where %1 is the total size.
    // Joining the literals before filling them would put the count in both places.
    const QString text =
        (one ? QStringLiteral("No video was found for this subtitle file")
             : QStringLiteral("No video was found for these %1 subtitle files").arg(n)) +
        QStringLiteral(
            " (%1): none beside %2, and none beside a Subs folder %3 in. Use this after you have moved or "
            "removed videos and want to drop the subtitles they left behind.")
            .arg(formatByteSize(totalSize(candidates)), one ? QStringLiteral("it") : QStringLiteral("them"),
                 one ? QStringLiteral("it is") : QStringLiteral("they are"));
    return {QStringLiteral("Move orphan subtitles to the trash?"), text, subtitleTrashFileLines(pathsOf(candidates)),
            subtitleTrashRetentionText(trashRetentionDays), QStringLiteral("Move to trash")};
}

SubtitleCleanupMessage trashRunDoneMessage(int moved, int attempted) {
    return {QStringLiteral("Done"), subtitleTrashSummary(moved, attempted)};
}

SubtitleCleanupMessage noBackupsMessage() {
    return {QStringLiteral("No subtitle backups found"),
            QStringLiteral("There are no `.srt.bak` / `.ass.bak` / `.vtt.bak` files under any library root. Nothing to "
                           "clean up.")};
}

SubtitleCleanupMessage noEligibleBackupsMessage(int found, int retentionDays) {
    return {QStringLiteral("No backups past the retention window"),
            QStringLiteral("Found %1 subtitle backup file%2, but none are older than %3 day%4. Lower the retention "
                           "window if you want to clean these up.")
                .arg(found)
                .arg(plural(found))
                .arg(retentionDays)
                .arg(plural(retentionDays))};
}

SubtitleCleanupConfirmation backupConfirmation(const std::vector<SubtitleBackupCandidate>& eligible,
                                               int retentionDays) {
    const qint64 m = qint64(eligible.size());
    // Each arg() call fills the lowest markers still left, so the order of the calls must follow
    // the numbers in the text. With one file and 30 days it reads "Delete 1 subtitle .bak file
    // (...) older than 30 days?".
    const QString text =
        QStringLiteral(
            "Delete %1 subtitle .bak file%2 (%3) older than %4 day%5?\n\nEach .bak is the original subtitle "
            "from before an audio-sync offset was applied — deleting it removes the ability to revert that "
            "specific offset. The live subtitle file is NOT touched.")
            .arg(m)
            .arg(plural(m), formatByteSize(totalSize(eligible)))
            .arg(retentionDays)
            .arg(plural(retentionDays));
    // The file lines and the footer stay empty, as the footer's trash retention text would not
    // apply to a deletion.
    return {QStringLiteral("Delete subtitle backups?"), text, {}, {}, QStringLiteral("Delete")};
}

// The plural follows the eligible count, not the removed one: 1 of 3 gives "Removed 1 of 3
// eligible backup files."
SubtitleCleanupMessage backupRunDoneMessage(int removed, int eligible) {
    return {
        QStringLiteral("Done"),
        QStringLiteral("Removed %1 of %2 eligible backup file%3.").arg(removed).arg(eligible).arg(plural(eligible))};
}

SubtitleCleanupMessage scanFailedMessage(const QString& error) {
    return {QStringLiteral("Scan failed"), QStringLiteral("The scan could not complete: ") + error};
}

// The language step breaks out to the return after the switch, so the function returns a message
// on every path. A step added to the enum without its own case would also get the language
// wording.
SubtitleCleanupMessage autoCleanupNotice(AutoCleanupStep step, int count) {
    const QString s = plural(count);
    switch (step) {
        case AutoCleanupStep::expiredOriginals:
            return {QStringLiteral("Auto-cleanup removed %1 expired original%2").arg(count).arg(s),
                    QStringLiteral("Files exceeded retention policy age limit.")};
        case AutoCleanupStep::subtitleBackups:
            return {QStringLiteral("Cleaned up %1 subtitle backup%2").arg(count).arg(s),
                    QStringLiteral("Files exceeded the subtitle-backup retention window.")};
        case AutoCleanupStep::orphanSubtitles:
            return {QStringLiteral("Moved %1 orphan subtitle%2 to the trash").arg(count).arg(s),
                    QStringLiteral("Subtitles with no video left were moved to the VLX trash. Undo in Track Record "
                                   "puts any of them back.")};
        case AutoCleanupStep::languageMismatches:
            break;
    }
    return {QStringLiteral("Moved %1 subtitle%2 in other languages to the trash").arg(count).arg(s),
            QStringLiteral("Their language was not on your list. Undo in Track Record puts any of them back; the "
                           "setting is in Settings → Storage & Backups → Subtitle backup cleanup.")};
}

// The database, settings and clock are held by reference and must outlive this object; a temporary
// passed as the clock would be left dangling. Only the expiredOriginals function is owned.
SubtitleAutoCleanup::SubtitleAutoCleanup(LibraryDatabase& database, SettingsStore& settings,
                                         std::function<Result<int>()> expiredOriginals, const Clock& clock)
    : database_(database), settings_(settings), expiredOriginals_(std::move(expiredOriginals)), clock_(clock) {}

// A result of 0 means either that the step was skipped or that nothing was removed; callers can't
// tell these apart. A retention of zero or fewer days turns the step off even while its switch is
// on.
Result<int> SubtitleAutoCleanup::autoCleanSubtitleBackups() {
    const SubtitleCleanupSettings stored = readSubtitleCleanupSettings(settings_);
    if (!stored.cleanBakFiles || stored.bakRetentionDays <= 0) return 0;
    const QDateTime now = clock_.now();
    if (const auto last = settings_.getString(kLastAutoRunKey)) {
        const QDateTime lastRun = QDateTime::fromString(*last, kStampFormat);
        // The division drops the remainder: 86,399 seconds give 23 hours and skip the run, 86,400
        // give 24 and let it through. A stamp that doesn't parse doesn't hold the run back.
        if (lastRun.isValid() && lastRun.secsTo(now) / 3600 < 24) return 0;
    }
    SubtitleCleanup cleanup(database_, settings_, clock_);
    auto found = cleanup.scanSubtitleBackups();
    if (!found) return tl::make_unexpected(found.error());
    const std::vector<SubtitleBackupCandidate> eligible = eligibleBackups(*found, stored.bakRetentionDays);
    const int removed = eligible.empty() ? 0 : cleanup.purgeSubtitleBackups(eligible);
    // Written after every completed scan, even one with nothing eligible, so the next scan waits
    // its 24 hours. A failed scan has returned above and leaves the old stamp, so the next call
    // may try again. Local time is needed because fromString reads a stamp without a zone as
    // local.
    settings_.setString(kLastAutoRunKey, now.toLocalTime().toString(kStampFormat));
    logRemoved(removed, "subtitle .bak files");
    return removed;
}

// Has no time stamp of its own, so with the switch on it scans at every call.
Result<int> SubtitleAutoCleanup::autoCleanOrphanSubtitles() {
    if (!readSubtitleCleanupSettings(settings_).cleanOrphans) return 0;
    SubtitleCleanup cleanup(database_, settings_, clock_);
    auto found = cleanup.scanOrphanSubtitles();
    if (!found) return tl::make_unexpected(found.error());
    const int removed = found->empty() ? 0 : cleanup.purgeOrphanSubtitles(*found);
    logRemoved(removed, "orphan subtitle files");
    return removed;
}

Result<int> SubtitleAutoCleanup::autoCleanLanguageMismatches() {
    const SubtitleCleanupSettings stored = readSubtitleCleanupSettings(settings_);
    // Both the switch and at least one language are required. With an empty list there is nothing
    // to compare a subtitle against, so the scan isn't started.
    if (!stored.autoLanguages || stored.retainedLanguages.isEmpty()) return 0;
    SubtitleCleanup cleanup(database_, settings_, clock_);
    auto found = cleanup.scanLanguageMismatchedSubtitles();
    if (!found) return tl::make_unexpected(found.error());
    const int removed = found->empty() ? 0 : cleanup.purgeLanguageMismatchedSubtitles(*found);
    logRemoved(removed, "language-mismatched subtitle files");
    return removed;
}

// An error ends the run but undoes nothing: if the orphan scan fails, backups already deleted stay
// deleted and their callback has been made, while the language step doesn't run.
Result<void> SubtitleAutoCleanup::runAutoCleanup(const Removed& removed) {
    // Calling an empty std::function throws, so the callback is tested first and a caller may pass
    // none.
    const auto tell = [&](AutoCleanupStep step, int count) {
        if (count > 0 && removed) removed(step, count);
    };
    if (expiredOriginals_) {
        auto purged = expiredOriginals_();
        if (!purged) return tl::make_unexpected(purged.error());
        // The audit result is discarded on purpose of the cast, so a failed entry doesn't stop the
        // remaining steps.
        if (*purged > 0) {
            // The trail of an automatic removal is kept whether or not anyone still looks at the hub.
            (void)AuditLog(database_, clock_)
                .recordAudit(QStringLiteral("auto_cleanup"), std::nullopt,
                             Json{{"count", *purged}, {"reason", "retention_policy"}});
        }
        tell(AutoCleanupStep::expiredOriginals, *purged);
    }
    // The array order is the order of execution, and each method is paired with the step reported
    // for it. A new step belongs here and in autoCleanupNotice.
    const std::pair<AutoCleanupStep, Result<int> (SubtitleAutoCleanup::*)()> steps[] = {
        {AutoCleanupStep::subtitleBackups, &SubtitleAutoCleanup::autoCleanSubtitleBackups},
        {AutoCleanupStep::orphanSubtitles, &SubtitleAutoCleanup::autoCleanOrphanSubtitles},
        {AutoCleanupStep::languageMismatches, &SubtitleAutoCleanup::autoCleanLanguageMismatches},
    };
    for (const auto& [step, run] : steps) {
        auto count = (this->*run)();
        if (!count) return tl::make_unexpected(count.error());
        tell(step, *count);
    }
    return {};
}

}  // namespace vlx
