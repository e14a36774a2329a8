#pragma once

#include "app/catalog/roots/scan_exclusions.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace vlx {

// One entry of the scan-exclusion list: an icon for its kind, its value, the
// line with its label and the day it was added, and a red button that asks
// to take it off the list.
class ScanExclusionRow : public QWidget {
    Q_OBJECT
public:
    ScanExclusionRow(const ScanExclusionEntry& entry, std::function<void()> onRemove, QWidget* parent = nullptr);

    const ScanExclusionEntry& entry() const { return entry_; }
    QLabel* valueLabel() const { return value_; }
    QLabel* detailLabel() const { return detail_; }
    QToolButton* removeButton() const { return remove_; }

private:
    void restyle();

    ScanExclusionEntry entry_;
    QLabel* icon_;
    QLabel* value_;
    QLabel* detail_;
    QToolButton* remove_;
};

}  // namespace vlx
