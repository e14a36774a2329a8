#pragma once

#include "app/core/guarded_continuation.h"

#include <QString>

#include <memory>

class QWidget;

namespace vlx {

class LibraryDatabase;

// "Detect ad breaks / intros" for one file: a notice while FFmpeg scans it
// (off the UI thread, on `runner`), then how many breaks were stored, or why
// the scan failed. Nothing is shown once `over` has gone; the scan itself
// still finishes and stores what it found.
void runAdBreakScan(QWidget* over, std::shared_ptr<LibraryDatabase> database, const BackgroundRunner& runner,
                    const QString& path);

}  // namespace vlx
