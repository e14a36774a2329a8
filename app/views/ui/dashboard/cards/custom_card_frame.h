#pragma once

#include <QString>

class QWidget;

namespace vlx {

// The panel around every custom card: the title line (bold) when `title` is
// not empty, the caption line (small, muted) when `caption` is not empty, a
// gap, then `body`. The labels are named "cardTitle" and "cardCaption".
QWidget* customCardFrame(QWidget* body, const QString& title, const QString& caption);

}  // namespace vlx
