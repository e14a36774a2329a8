#pragma once

#include <QString>

namespace vlx {

// The text without its spaces: how look-up keys are compared.
QString withoutSpaces(QString text);

}  // namespace vlx
