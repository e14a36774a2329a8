#pragma once

#include "app/db/tables/preserved_originals.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace vlx {

// What one row of the Preserved originals list shows and what its buttons do.
struct PreservedOriginalRowView {
    PreservedOriginal row;
    bool busy = false;
    // Why restore is not possible for this row, or empty.
    QString restoreRefusal;
    QDateTime now;
    std::function<void()> onToggleKeep;
    std::function<void()> onRestore;
    std::function<void()> onDelete;
};

// The content of one row: the preserved path, its feature, size, age and keep
// mark, "Working…" while busy, and the keep, restore and delete buttons
// (disabled while busy).
class PreservedOriginalRow : public QWidget {
    Q_OBJECT
public:
    explicit PreservedOriginalRow(PreservedOriginalRowView view, QWidget* parent = nullptr);

private:
    void restyle();

    PreservedOriginalRowView view_;
    QLabel* keepMark_ = nullptr;
    QToolButton* keepButton_ = nullptr;
    QToolButton* restoreButton_ = nullptr;
    QToolButton* deleteButton_ = nullptr;
};

}  // namespace vlx
