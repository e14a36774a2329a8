#pragma once

#include "app/naming/ui/rule_editors/rule_field_widgets.h"
#include "app/naming/ui/rule_editors/rule_section.h"

#include <QWidget>

class QLineEdit;

namespace vlx {

// The rule's file filter: a regex a file name must match for the rule to
// run. Opens collapsed. A filter that does not compile lets no file through,
// so its check line says so while the user types.
class RuleFileFilterSection : public RuleSection {
    Q_OBJECT
public:
    RuleFileFilterSection(const RenameRule& rule, RuleEdit edit, QWidget* parent = nullptr);

    void showRule(const RenameRule& rule);

private:
    QLineEdit* filter_;
    RuleCheckLine* check_;
};

}  // namespace vlx
