#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace vlx {

// The heading of a section of the Processing Center panel ("Running",
// "Queued", "Recent", ...): the text in capitals, small, semi-bold and
// slightly spaced, in the muted colour, with a little room above and below.
QLabel* processingSectionHeading(const QString& text, QWidget* parent = nullptr);

}  // namespace vlx
