/*
 * Carries one press through a chain of steps: count on the database worker, show the dialog, start
 * the ticked work, show a notice. The button's own enabled flag marks a press under way:
 * fetchMissing clears it and end sets it again. Each way out of the chain therefore has to pass
 * through end, or the button stays disabled and finished is not emitted. The counts and the online
 * flag are taken at the press and handed along, not read again when the dialog closes.
 */
#include "app/browse/ui/fetch_missing/fetch_missing_button.h"

#include "app/identify/metadata/metadata_transport.h"

#include "app/browse/ui/fetch_missing/fetch_missing_dialog.h"
#include "app/catalog/ui/library_notices.h"
#include "app/core/guarded_continuation.h"
#include "app/core/online_mode.h"
#include "app/db/library_database.h"

namespace vlx {

FetchMissingButton::FetchMissingButton(FetchMissingButtonServices services, QWidget* parent)
    : QPushButton(QStringLiteral("Fetch missing"), parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("fetch-missing-button"));
    setAutoDefault(true);
    setToolTip(
        QStringLiteral("See what the library still lacks (descriptions, matches, file details) and fetch it "
                       "now instead of waiting for the schedule."));
    connect(this, &QPushButton::clicked, this, &FetchMissingButton::fetchMissing);
}

void FetchMissingButton::fetchMissing() {
    // A disabled button emits no clicks, but this method is public, so a direct call during a
    // press has to be turned away here.
    if (!isEnabled()) return;
    setEnabled(false);
    const bool online = readUseOnlineMode(services_.settings);
    continueOnThreadOf(this,
                       services_.database->submit([](DbSession& session) { return countMissingLibraryData(session); }),
                       [this, online](const DbResult<FetchMissingCounts>& counts) {
                           // The user may have left the page while the count ran; the press then
                           // ends without a dialog or a notice.
                           if (!isVisible()) return end();
                           if (!counts) {
                               LibraryNoticeText notice;
                               notice.level = LibraryNoticeLevel::error;
                               notice.title = QStringLiteral("Could not count what the library lacks");
                               notice.errorText = counts.error().message;
                               showLibraryNotice(this, notice);
                               return end();
                           }
                           showDialog(*counts, online);
                       });
}

void FetchMissingButton::showDialog(const FetchMissingCounts& counts, bool online) {
    auto* dialog = new FetchMissingDialog(counts, online, bool(services_.work.fileDataReading), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt defers the deletion on close to the event loop, so the ticks can still be read from the
    // dialog in this handler.
    connect(dialog, &QDialog::finished, this, [this, dialog, counts](int result) {
        if (result != QDialog::Accepted || !isVisible()) return end();
        const FetchMissingOutcome outcome = startFetchMissing(dialog->choice(), counts, services_.work);
        if (const std::optional<LibraryNoticeText> notice = fetchMissingNotice(outcome))
            showLibraryNotice(this, *notice);
        end();
    });
    // This returns at once, so end is left to the finished handler above.
    dialog->open();
    Q_EMIT dialogShown(dialog);
}

void FetchMissingButton::end() {
    setEnabled(true);
    Q_EMIT finished();
}

FetchMissingButton* createFetchMissingButton(std::shared_ptr<LibraryDatabase> database, SettingsStore& settings,
                                             FetchMissingServices services, QWidget* parent) {
    FetchMissingWork work = fetchMissingWorkOf(std::move(services));
    // The settings are captured by reference and read at each call, so a later change counts; the
    // store has to outlive the button.
    work.lookUpsUnavailable = [&settings] { return hostedLookUpsUnavailable(settings); };
    return new FetchMissingButton({std::move(database), settings, std::move(work)}, parent);
}

}  // namespace vlx
