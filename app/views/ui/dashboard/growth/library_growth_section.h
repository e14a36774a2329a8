#pragma once

class QWidget;

namespace vlx {

struct DashboardSectionContext;
struct GrowthDataSet;

// The "Library growth" section: files by the month they were created, films
// by release year and, from two daily snapshots on, the file count and
// storage over the snapshots.
QWidget* buildLibraryGrowthSection(DashboardSectionContext& context);

// The file-date block: the running total of files by month, or a line saying
// why there is none.
QWidget* fileDateGrowthBlock(const GrowthDataSet& fileMonths);
// The release-year block, or nothing while the data set is empty, loading or
// failed.
QWidget* releaseYearBlock(const GrowthDataSet& releaseYears);

}  // namespace vlx
