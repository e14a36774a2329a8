#pragma once

#include <functional>

class QWidget;

namespace vlx {

// What the Pipelines side of the Yard shows while this version has no
// pipeline screens: it says so plainly, with a way back to smart renaming
// when `back` is given.
QWidget* makeYardPipelinesPlaceholder(QWidget* parent, std::function<void()> back = {});

}  // namespace vlx
