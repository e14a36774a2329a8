#pragma once

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace vlx {

// The look the windows of start-up share (the library being prepared, the
// recovery window): one centred column of at most 560 px inside a frameless
// scroll area that fills `host`. Yields the column's layout.
QVBoxLayout* startScreenColumn(QWidget* host);

// A word-wrapped plain-text label of the given pixel size.
QLabel* startScreenLabel(const QString& text, int pixelSize, QWidget* parent, bool semiBold = false);

}  // namespace vlx
