#pragma once

#include "app/yard/library_diff/library_diff.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace vlx {

class Clock;
class LibraryDatabase;

// The statistics card of what changed between the last two scans: counts as
// chips and the changed files in collapsible lists. It compares the two
// newest snapshots on the database's worker each time it is shown, so a
// snapshot taken meanwhile is seen on the next visit.
class LibraryDiffCard : public QWidget {
    Q_OBJECT
public:
    LibraryDiffCard(std::shared_ptr<LibraryDatabase> database, const Clock& clock, QWidget* parent = nullptr);

    void reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showLoading();
    void showError(const QString& error);
    void showDiff(const LibraryDiff& diff);
    void clear();
    QWidget* messageRow(const QString& icon, const QColor& iconColour, const QString& text, const QColor& textColour);

    std::shared_ptr<LibraryDatabase> database_;
    const Clock& clock_;
    QVBoxLayout* column_ = nullptr;
    int generation_ = 0;
};

}  // namespace vlx
