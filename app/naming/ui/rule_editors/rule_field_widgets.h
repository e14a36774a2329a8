#pragma once

#include "app/naming/rules/rename_rule.h"
#include "app/naming/rules/rule_summary.h"

#include <QLabel>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

namespace vlx {

// How the parts of a rule body hand an edit up: the change is applied to a
// copy of the rule the body holds.
using RuleChange = std::function<void(RenameRule&)>;
using RuleEdit = std::function<void(const RuleChange&)>;

// A one-line monospace box for patterns and templates.
QLineEdit* monospaceBox(const QString& objectName, const QString& placeholder, const QString& text);

// Shows `text` unless the box already holds it, so the user's cursor and
// selection stay while they type.
void showBoxText(QLineEdit* box, const QString& text);

// A field with its small label above it.
QWidget* labelledField(const QString& label, QWidget* field);

// The line of small text under a pattern or template box: nothing while the
// box is empty, else the verdict on its text in green, the warning colour
// or red.
class RuleCheckLine : public QLabel {
    Q_OBJECT
public:
    RuleCheckLine(const QString& objectName, CheckMode mode, QWidget* parent = nullptr);

    void showCheckOf(const QString& text);
    // The tone of the line shown; none while hidden.
    std::optional<CheckTone> tone() const { return tone_; }

private:
    void restyle();

    CheckMode mode_;
    std::optional<CheckTone> tone_;
};

}  // namespace vlx
