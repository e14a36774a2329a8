#pragma once

#include "app/core/guarded_continuation.h"
#include "app/db/db_error.h"
#include "app/db/tables/pipeline_templates_triggers.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace vlx {

class Clock;
class LibraryDatabase;
class PipelineLanes;
class SettingsStore;
class WorkflowRuleList;

struct AutomationRulesServices {
    std::shared_ptr<LibraryDatabase> database;
    PipelineLanes& lanes;
    SettingsStore& settings;
    const Clock& clock;
    BackgroundRunner runInBackground;
    // Every pipeline template (blocking).
    std::function<DbResult<std::vector<PipelineTemplate>>()> listTemplates;
    // "Manage in Pipelines": the settings close and the Yard's Pipelines side opens.
    std::function<void()> openPipelines;
};

// Settings → Automation Rules: the count of pipeline templates with the way
// to the Pipelines panel, the "Pipeline runs" card, and the automation rules,
// each with its switch. Rules are only switched here.
class AutomationRulesPage : public QWidget {
    Q_OBJECT
public:
    explicit AutomationRulesPage(AutomationRulesServices services, QWidget* parent = nullptr);
    ~AutomationRulesPage() override;

private:
    void countTemplates();
    void showRules();

    AutomationRulesServices services_;
    BackgroundCalls calls_;
    std::unique_ptr<WorkflowRuleList> rules_;
    QLabel* count_;
    // Only the latest count is shown: an earlier one may come back later.
    int countGeneration_ = 0;
    QVBoxLayout* ruleCards_;
};

}  // namespace vlx
