#pragma once

#include "app/views/ui/dashboard/charts/category_bar_chart.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

namespace vlx {

class ComplianceState;

// One chart per chart card, kept across redraws: the next redraw moves it into
// the new card and gives it the new bars instead of building another chart
// view. A chart taken in one redraw is not handed out again in the same one
// (two cards that share an id each get their own).
class ChartCardCharts : public QObject {
public:
    using QObject::QObject;

    CategoryBarChart* take(const QString& cardId);

private:
    struct Kept {
        QPointer<CategoryBarChart> chart;
        bool takenThisRedraw = false;
    };
    std::map<QString, Kept> charts_;
};

// Redraws the view when a new naming-check result arrives, for the compliance
// stat cards; one connection for the view's life, however often it redraws.
class ComplianceRedraw : public QObject {
public:
    using QObject::QObject;

    void watch(ComplianceState* compliance, const std::function<void()>& redraw);

private:
    bool watching_ = false;
};

}  // namespace vlx
