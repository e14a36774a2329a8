#pragma once

#include <QString>

namespace vlx {

// The value of an {if:...} placeholder from the text after "if:" (already
// expanded), split at every colon:
// - fewer than three pieces: empty;
// - "not:V:A:B...": A when V trimmed is empty, else B and later pieces;
// - "OP:L:R:T:F..." with OP a comparison of compareConditionValues and at
//   least four pieces: T when L OP R holds, else F and later pieces;
// - otherwise "V:T:F...": T when V trimmed is not empty, else F and later.
// "Later pieces" are joined with colons again.
QString evaluateTemplateCondition(const QString& body);

}  // namespace vlx
