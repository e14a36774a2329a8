#pragma once

#include "app/db/tables/workflow_rules.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

// Every row of `workflow_rules`, as the Automation Rules screen watches it:
// read once, then again (at most twice a second) after each change of the
// table. A failed read keeps the last list and says why until a read
// succeeds. Lives on the UI thread; reads run on the database worker.
class WorkflowRuleList : public QObject {
    Q_OBJECT
public:
    explicit WorkflowRuleList(std::shared_ptr<LibraryDatabase> database, QObject* parent = nullptr);

    const std::vector<WorkflowRule>& rules() const { return rules_; }
    bool loaded() const { return loaded_; }
    // Why the latest read failed; none after a good one.
    const std::optional<QString>& loadError() const { return loadError_; }
    void reload();

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<LibraryDatabase> database_;
    std::vector<WorkflowRule> rules_;
    bool loaded_ = false;
    std::optional<QString> loadError_;
    int generation_ = 0;  // only the latest read is taken
    QTimer reread_;
};

}  // namespace vlx
