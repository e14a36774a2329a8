/*
 * Builds a list of analysed files as a widget, one row per estimate, with candidateSizeLine
 * supplying the size text. Everything is made once in the constructor and no row is updated later,
 * so a changed estimate or queue state needs a new widget. A click on a row's button hands that
 * row's estimate to the caller's function.
 */
#include "app/media/ui/transcode/conversion_candidate_rows.h"

#include "app/core/formatters.h"
#include "app/ui_kit/basic_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace vlx {

QString candidateSizeLine(const TranscodeEstimate& estimate) {
    // Checked first, so such a file shows its present size alone, with no target, percentage or
    // "measured" note.
    if (estimate.notWorthwhile) {
        return QStringLiteral("%1 · not worth converting").arg(formatByteSize(estimate.currentSizeBytes));
    }
    // The minus sign is part of the text, so the saving is passed as a positive number. It is
    // rounded to a whole percent: 47.4 shows as −47% and 47.5 as −48%.
    QString line = QStringLiteral("%1 → %2 (−%3%)")
                       .arg(formatByteSize(estimate.currentSizeBytes), formatByteSize(estimate.estimatedTargetSizeBytes))
                       .arg(std::lround(estimate.estimatedSavingsPercent));
    if (estimate.measuredSavingsBytes) line += QStringLiteral(" · measured");
    return line;
}

ConversionCandidateRows::ConversionCandidateRows(const std::vector<TranscodeEstimate>& candidates,
                                                 std::function<void(const TranscodeEstimate&)> convert,
                                                 const std::function<std::optional<QString>(const QString& path)>& stateOf,
                                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("conversion-candidates"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first rows are taken in the order given, without sorting, so the caller has to pass the
    // largest savings first for the closing line to be true. Of 350 files, 200 get a row.
    const std::size_t shown = std::min<std::size_t>(candidates.size(), kShownRows);
    for (std::size_t i = 0; i < shown; ++i) {
        const TranscodeEstimate& estimate = candidates[i];
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("conversion-candidate"));
        row->setProperty("filePath", estimate.filePath);
        auto* line = new QHBoxLayout(row);
        auto* text = new QVBoxLayout;
        text->addWidget(toneLabel(estimate.fileName, 12, TextTone::Primary, 600, row, false));
        text->addWidget(toneLabel(candidateSizeLine(estimate), 11, estimate.notWorthwhile ? TextTone::Muted : TextTone::Secondary,
                                  400, row, false));
        text->addWidget(toneLabel(estimate.recommendation, 10, TextTone::Muted, 400, row));
        line->addLayout(text, 1);
        // Asked once per row while the list is built and not kept. An empty function counts as no
        // state for any file.
        if (const std::optional<QString> state = stateOf ? stateOf(estimate.filePath) : std::nullopt) {
            QLabel* label = toneLabel(*state, 11, TextTone::Accent, 600, row, false);
            label->setObjectName(QStringLiteral("conversion-candidate-state"));
            line->addWidget(label);
        }
        // Photos get no button. The state label does not affect this, so a queued video shows
        // both.
        if (estimate.kind != u"photo") {
            auto* button = secondaryButton(QStringLiteral("Convert…"), row);
            button->setObjectName(QStringLiteral("conversion-candidate-convert"));
            // Both values are copied into the handler because the candidates are only borrowed
            // during construction and the click comes later. The row as context ends the
            // connection when the row is destroyed.
            connect(button, &QPushButton::clicked, row, [convert, estimate] { convert(estimate); });
            line->addWidget(button);
        }
        layout->addWidget(row);
    }
    if (candidates.size() > shown) {
        layout->addWidget(toneLabel(QStringLiteral("Showing the %1 files with the most to save of %2.")
                                        .arg(shown)
                                        .arg(candidates.size()),
                                    11, TextTone::Muted, 400, this));
    }
}

}  // namespace vlx
