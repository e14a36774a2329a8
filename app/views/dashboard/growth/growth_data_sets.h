#pragma once

#include "app/views/dashboard/growth/growth_counts.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

// One data set of the growth section: still being read, read, or failed.
struct GrowthDataSet {
    bool loading = false;
    std::optional<std::vector<CountPoint>> points;
    std::optional<QString> error;
};

// The file-month and release-year data sets of the growth section, read once
// on the database worker when the section first shows and kept while its
// dashboard view lives. Each arrival announces `changed` on the UI thread.
class GrowthDataSets : public QObject {
    Q_OBJECT

public:
    explicit GrowthDataSets(QObject* parent = nullptr);

    // What to call after every arrival (the view's redraw); replaces the last one.
    void setRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

    // Starts both reads the first time; later calls do nothing. Without a
    // database both data sets fail.
    void start(const std::shared_ptr<LibraryDatabase>& database, int currentYear);

    const GrowthDataSet& fileMonths() const { return fileMonths_; }
    const GrowthDataSet& releaseYears() const { return releaseYears_; }

Q_SIGNALS:
    void changed();

private:
    std::function<void()> redraw_;
    bool started_ = false;
    GrowthDataSet fileMonths_;
    GrowthDataSet releaseYears_;
};

}  // namespace vlx
