#pragma once

#include "app/naming/rules/rename_rule.h"

#include <QString>

namespace vlx {

// One rename rule over a sample name for the regex rename preview; a rule
// that throws leaves the name as it was, so the rules after it still show.
QString previewRenameRule(const RenameRule& rule, const QString& name, qint64 counter);

}  // namespace vlx
