#pragma once

#include "app/views/dashboard/quality/media_quality_rows.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace vlx {

struct DashboardSectionContext;

// The pieces of the "Media quality" section below its chips.

// A bold heading inside a section, and the muted caption under one.
QWidget* qualityHeading(const QString& text);
QWidget* qualityCaption(const QString& text);

// "Quality analysis": the verdict tiles (each opening its files), the line
// of files not analysed, the verdict bar with its legend and, when probing
// stored scores, the average score rows.
QWidget* buildQualityAnalysis(const DashboardSectionContext& context, const QualityAnalysis& analysis);

// One row per resolution: label, bar, size and share of the library.
QWidget* storageByResolutionBlock(const std::vector<StorageRow>& rows);
// One row per resolution: label, bar against the best average, "<x> pts".
QWidget* averageScoreBlock(const std::vector<AverageScoreRow>& rows);

// A row of the transcode candidates: the file's name and size, and "Ignore".
QWidget* transcodeCandidateRow(const TranscodeCandidateRow& row, std::function<void()> onIgnore);

}  // namespace vlx
