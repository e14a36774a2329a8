#pragma once

#include "app/db/tables/preserved_originals.h"
#include "app/trash/file_delete_question.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// The words of the Preserved originals tab, its confirmations and result
// notices, the first-use retention prompt and the storage page's retention
// controls. Pure: the screens show them and decide nothing themselves.

// "<n> preserved original(s)", then " — " and one "<feature>: <count>" per
// source feature in order of its first row, joined by " • ".
QString preservedCountText(const std::vector<PreservedOriginal>& newestFirst);
// "<n> preserved original(s) on disk".
QString preservedOnDiskText(int count);
// Whole minutes below an hour, whole hours below 48 hours, then whole days.
QString preservedAgeText(const QDateTime& createdAt, const QDateTime& now);

ConfirmationText restoreOneConfirmation(const PreservedOriginal& row, bool trashOn);
ConfirmationText deleteOneConfirmation(const PreservedOriginal& row, bool trashOn, int retentionDays);
ConfirmationText restoreSelectedConfirmation(int count, bool trashOn);
ConfirmationText deleteSelectedConfirmation(int count, bool trashOn);

// What the app-lock check shows before the action goes ahead, and the title
// of its refusal.
struct CredentialPrompt {
    QString message;
    QString refusalTitle;
};
CredentialPrompt restoreOneCredential(const PreservedOriginal& row);
CredentialPrompt deleteOneCredential(const PreservedOriginal& row);
CredentialPrompt restoreSelectedCredential();
CredentialPrompt deleteSelectedCredential(int count);

// The keep action of a selection: keep all when any is not kept yet.
bool keepFlagForSelection(const std::vector<PreservedOriginal>& selected);
QString keepSelectionLabel(bool keep);
QString keepSelectionTooltip(bool keep);
// The Processing Center title of a batch over `count` rows.
QString deleteBatchLabel(int count);
QString restoreBatchLabel(int count);
QString keepBatchLabel(int count, bool keep);

// The notice that ends a batch. `success` is the plain "<Past> <n files>";
// otherwise an error titled with how many of how many failed.
struct BatchResultNotice {
    bool success = true;
    QString title;
    QString followUp;  // empty on success
};
BatchResultNotice batchResultNotice(int done, int failed, const QString& verb, const QString& past);
// Copies that went to the trash but whose Track Record entry was not written.
QString notRecordedTitle(int count);
// Files a restore replaced that could not go to the trash and stayed aside.
QString keptAsideTitle(int count);
// "<n> restore(s) not saved to Track Record": copies back in place whose
// Track Record entry could not be written.
QString restoresNotSavedTitle(int count);

// "Scan complete" after a scan of the _originals folders; the Preserved
// originals tab adds that the files appear in its list.
QString scanCompleteText(int registered, bool inList);

// The first-use retention prompt's choices, in the order shown.
enum class RetentionPromptChoice { sevenDays, thirtyDays, ninetyDays, forever };
struct RetentionChoiceText {
    RetentionPromptChoice choice;
    std::optional<int> days;  // none: kept for good
    QString label;
    QString description;
};
const std::vector<RetentionChoiceText>& retentionPromptChoices();
const RetentionChoiceText& retentionChoiceText(RetentionPromptChoice choice);
// "transcode", "audio normalization", "rename", else "operation".
QString retentionFeaturePhrase(const QString& feature);
QString retentionPromptText(const QString& feature);
CredentialPrompt retentionPromptCredential(const RetentionChoiceText& choice);
// The detail that follows a refused PIN in the prompt.
QString retentionPromptRefusalDetail();

// The first of `features` (in order) whose prompt is unanswered and that has
// preserved originals; `hasRows` is asked only for unanswered features.
std::optional<QString> firstPromptableFeature(const QStringList& features,
                                              const std::function<bool(const QString&)>& answered,
                                              const std::function<bool(const QString&)>& hasRows);

// The storage page's retention rows: -1 is "never". Turning automatic
// deletion on (from never to a day count) needs the app-lock check; any other
// change does not.
bool retentionChangeNeedsCredential(int currentDays, int newDays);
CredentialPrompt retentionChangeCredential(int days);
// "Transcoder originals", "Audio normalization originals", "Manual rename undo originals".
QString retentionRowLabel(const QString& feature);

// What the daily clean-up tells the user once `count` expired copies went:
// "<n> original(s) past the retention set in Settings → Storage & Backups "
// and where they went.
QString purgedOriginalsSummary(int count, bool trashOn);

}  // namespace vlx
