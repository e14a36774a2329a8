/*
 * Turns the outcome of a profile import into the notice shown to the user. An import that ran goes
 * through importOutcomeNotice, which picks severity and title from the refusal and the two counts;
 * one that failed goes through importFailureNotice, which alone fills the error field.
 */
#include "app/naming/profiles/profile_import_notice.h"

namespace vlx {
namespace {

std::optional<QString> problemLines(const ProfileImportResult& result) {
    // Errors stand before warnings, so the limit cuts warnings first.
    const QStringList lines = result.errors + result.warnings;
    if (lines.isEmpty()) return std::nullopt;
    // Ten lines show the first eight and "… and 2 more"; exactly eight show no count.
    QStringList shown = lines.mid(0, kShownImportProblemLines);
    if (lines.size() > kShownImportProblemLines)
        shown << QStringLiteral("… and %1 more").arg(lines.size() - kShownImportProblemLines);
    return shown.join(u'\n');
}

}  // namespace

ProfileImportNotice importOutcomeNotice(const ProfileImportResult& result) {
    if (result.refusal || (result.imported == 0 && result.rejected == 0)) {
        return {ProfileImportNotice::Severity::Refused, QStringLiteral("Nothing was imported"),
                result.refusal.value_or(QStringLiteral("No rename profiles were found in that file.")), std::nullopt};
    }
    QString title = QStringLiteral("Imported %1 profile%2")
                        .arg(result.imported)
                        .arg(result.imported == 1 ? QString() : QStringLiteral("s"));
    if (result.rejected > 0) title += QStringLiteral(" (%1 rejected — see warnings)").arg(result.rejected);
    // Warnings without a rejected profile still give Success, with their lines below.
    return {result.rejected > 0 ? ProfileImportNotice::Severity::Warning : ProfileImportNotice::Severity::Success,
            title, problemLines(result), std::nullopt};
}

ProfileImportNotice importFailureNotice(const QString& error) {
    return {ProfileImportNotice::Severity::Failed, QStringLiteral("Could not import the profiles"),
            QStringLiteral("Check that the file can be opened, then try again."), error};
}

}  // namespace vlx
