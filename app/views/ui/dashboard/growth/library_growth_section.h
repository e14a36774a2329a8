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
// why there is none. Its chart outlives a redraw while the months stay the same.
QWidget* fileDateGrowthBlock(DashboardSectionContext& context, const GrowthDataSet& fileMonths);
// The release-year block, or nothing while the data set is empty, loading or
// failed. Its chart outlives a redraw while the years stay the same.
QWidget* releaseYearBlock(DashboardSectionContext& context, const GrowthDataSet& releaseYears);

}  // namespace vlx
