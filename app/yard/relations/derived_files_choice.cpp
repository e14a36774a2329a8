/*
 * Holds the ticks and the typed confirmation behind a rename dialog and turns them into its texts
 * and its go-ahead. The constructor ticks every candidate and setChosen edits that set by relation
 * id. The button text and canRename read the set back, while the intro and large-cascade texts
 * keep counting all candidates.
 */
#include "app/yard/relations/derived_files_choice.h"

namespace vlx {

namespace {

QString files(qsizetype count) {
    return count == 1 ? QStringLiteral("file") : QStringLiteral("files");
}

}  // namespace

DerivedFilesChoice::DerivedFilesChoice(std::vector<CascadeCandidate> candidates, QString stem, bool large)
    : candidates_(std::move(candidates)), stem_(std::move(stem)), large_(large) {
    // Walks the member, because the parameter was already moved from in the initialiser list.
    for (const CascadeCandidate& candidate : candidates_) chosen_.insert(candidate.relationId);
}

void DerivedFilesChoice::setChosen(qint64 relationId, bool chosen) {
    if (chosen) {
        chosen_.insert(relationId);
    } else {
        chosen_.remove(relationId);
    }
}

QString DerivedFilesChoice::introText() const {
    const auto count = static_cast<qsizetype>(candidates_.size());
    // The three-string arg() fills all markers in one pass, so a stem that itself contains "%1" is
    // shown unchanged.
    return QStringLiteral(
               "%1 derived %2 can be renamed alongside \"%3\". Uncheck any you want to keep with their "
               "current name.")
        .arg(QString::number(count), files(count), stem_);
}

QString DerivedFilesChoice::largeCascadeText() const {
    return QStringLiteral("Large cascade (%1 files).").arg(candidates_.size());
}

QString DerivedFilesChoice::confirmationPrompt() const {
    return QStringLiteral("Type the new name to confirm: ") + stem_;
}

QString DerivedFilesChoice::renameButtonText() const {
    return QStringLiteral("Rename %1 %2").arg(QString::number(chosen_.size()), files(chosen_.size()));
}

bool DerivedFilesChoice::canRename() const {
    if (chosen_.isEmpty()) return false;
    return !large_ || confirmation_.trimmed() == stem_;
}

QString derivedFileKindLine(const DerivedNamePlan& plan) {
    const QString kind = relationKindLabel(plan.relationKind);
    return plan.label ? kind + QStringLiteral(" · ") + *plan.label : kind;
}

}  // namespace vlx
