#pragma once

#include "app/yard/relations/derived_names.h"

#include <QSet>
#include <QString>

#include <vector>

namespace vlx {

// What the user has ticked in "Rename related files?" and what the dialog
// says about it; no widgets, so the rules are tested without a screen.
class DerivedFilesChoice {
public:
    // Every candidate ticked.
    DerivedFilesChoice(std::vector<CascadeCandidate> candidates, QString stem, bool large);

    const std::vector<CascadeCandidate>& candidates() const { return candidates_; }
    const QString& stem() const { return stem_; }
    bool large() const { return large_; }
    const QSet<qint64>& chosen() const { return chosen_; }

    void setChosen(qint64 relationId, bool chosen);
    void setConfirmation(const QString& typed) { confirmation_ = typed; }

    // "3 derived files can be renamed alongside "Show". Uncheck any …"
    QString introText() const;
    // "Large cascade (21 files)."
    QString largeCascadeText() const;
    QString confirmationPrompt() const;
    // "Rename 2 files"
    QString renameButtonText() const;
    // At least one ticked and, for a large cascade, the typed text (trimmed)
    // is the stem itself, letter case included.
    bool canRename() const;

private:
    std::vector<CascadeCandidate> candidates_;
    QString stem_;
    bool large_;
    QSet<qint64> chosen_;
    QString confirmation_;
};

// The kind line of a row: "Subtitle · language: en".
QString derivedFileKindLine(const DerivedNamePlan& plan);

}  // namespace vlx
