#pragma once

#include "app/views/dashboard/quality/media_quality_rows.h"

#include <QWidget>

#include <vector>

namespace vlx {

// The verdict distribution: one rounded bar whose segments (good in the
// success colour, over-compressed in the warning colour, larger than needed
// in the accent colour) are as wide as their share, each large one labelled
// with its percentage.
class VerdictBar : public QWidget {
    Q_OBJECT
public:
    explicit VerdictBar(std::vector<VerdictSegment> segments, QWidget* parent = nullptr);

    const std::vector<VerdictSegment>& segments() const { return segments_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<VerdictSegment> segments_;
};

// The colour of a verdict in the bar and its legend.
QColor verdictColour(QualityVerdictKind verdict, const QWidget* widget);

// The legend under the bar: every verdict, also one without files.
QWidget* verdictLegend();

}  // namespace vlx
