#pragma once

#include "app/naming/rules/profile_editing.h"
#include "app/naming/ui/profile_editor/rule_card.h"

#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace vlx {

// The rule list of the profile editor: with no rules a note on how to start;
// otherwise, from top to bottom, an insert point, and for every rule a
// connector, its card, a connector and another insert point. The view keeps
// no rules of its own: it shows what it is given and reports the user's
// actions.
class RulePipelineView : public QWidget {
    Q_OBJECT
public:
    RulePipelineView(std::function<void(int)> insertAt, std::function<RuleCardActions(int)> cardActions,
                     QWidget* parent = nullptr);

    // Builds the list again: for a change of its shape (rules added, moved
    // or removed, another card expanded).
    void showPipeline(const RulePipeline& pipeline);
    // Shows the current values of one rule in its card.
    void showRule(int index, const RenameRule& rule);
    QWidget* cardAt(int index) const;

private:
    QWidget* insertPoint(int index);
    QWidget* connector();
    QWidget* emptyNote();

    std::function<void(int)> insertAt_;
    std::function<RuleCardActions(int)> cardActions_;
    QVBoxLayout* column_;
    QWidget* list_ = nullptr;
    QList<RuleCard*> cards_;
};

}  // namespace vlx
