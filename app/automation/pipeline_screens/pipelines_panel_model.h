#pragma once

#include "app/automation/pipeline_screens/step_summaries.h"
#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/core/guarded_continuation.h"
#include "app/db/tables/pipeline_step.h"
#include "app/db/tables/pipeline_templates_triggers.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

class PipelineTemplateStore;
class SettingsStore;

enum class PanelNoticeTone : quint8 { Info, Warning, Error, Success };

// The state and the operations of the Pipelines panel, over the pipeline
// engine: the template list (read again after every save), the run queue's
// snapshot, which template is selected and remembered, the folded groups,
// and every edit of a template, each saved whole through the template store
// (a built-in's edits as its overrides). The panel's widgets only show this
// and call it. Lives on the UI thread; the store's blocking calls run on the
// background runner and come back only while the model exists.
class PipelinesPanelModel : public QObject {
    Q_OBJECT
public:
    // Asks whether a step list that sends originals to the trash may be
    // saved; answers through the callback (the screens ask the user).
    using OriginalsGuard = std::function<void(const std::vector<PipelineStep>& before,
                                              const std::vector<PipelineStep>& after, std::function<void(bool)> answer)>;
    struct Services {
        PipelineTemplateStore& templates;
        PipelineRunQueue& queue;
        SettingsStore& settings;
        BackgroundRunner runInBackground;
        // What the step summaries look up (blocking, on the runner).
        std::function<StepSummarySources()> loadSummarySources = {};
    };
    struct ClearedContinue {
        int fallbackIndex = 0;
        qint64 templateId = 0;
        int watchedIndex = 0;
    };

    PipelinesPanelModel(Services services, QObject* parent = nullptr);
    ~PipelinesPanelModel() override;

    void setOriginalsGuard(OriginalsGuard guard) { guard_ = std::move(guard); }
    // The first showing: reads the stored selection and the lists.
    void start();
    void reload();

    bool loading() const { return loading_; }
    const std::optional<QString>& loadError() const { return loadError_; }
    const std::vector<PipelineTemplate>& templates() const { return templates_; }
    const RunQueueSnapshot& queueSnapshot() const { return snapshot_; }
    const StepSummarySources& summarySources() const { return sources_; }
    bool queueRunning() const;
    // The selected template, after the default selection.
    std::optional<PipelineTemplate> selectedTemplate() const;
    std::optional<qint64> selectedId() const { return selected_; }
    bool isFolded(const QString& group) const { return folded_.contains(group); }
    void toggleFolded(const QString& group);
    const std::optional<ClearedContinue>& clearedContinue() const { return cleared_; }
    // Whether a queue row shows its live preview; kept by the entry's id
    // while the panel lives.
    bool isExpanded(qint64 itemId) const { return expanded_.contains(itemId); }
    void toggleExpanded(qint64 itemId);

    // A tile's click: the user picked it.
    void selectTemplate(qint64 id);
    void clickTemplateTile(qint64 id);

    // Template operations; each selects what it made once saved.
    void createTemplate(bool action);
    void duplicateTemplate(const PipelineTemplate& pipeline);
    void turnActionIntoPipeline(const PipelineTemplate& action);
    void renameTemplate(const PipelineTemplate& pipeline, const QString& name, const QString& description);
    void deleteTemplate(const PipelineTemplate& pipeline);

    // Step edits of the template the card was drawn from.
    void setStepEnabled(const PipelineTemplate& pipeline, int index, bool enabled);
    void setContinueOnFailure(const PipelineTemplate& pipeline, int index, bool value);
    void changeStepKind(const PipelineTemplate& pipeline, int index, const QString& kind);
    void setRunsWhen(const PipelineTemplate& pipeline, int index, const QString& key);
    void moveStepTo(const PipelineTemplate& pipeline, int from, int to);
    void removeStepAt(const PipelineTemplate& pipeline, int index);
    void addStep(const PipelineTemplate& pipeline);
    // Cleans the settings as a stored step would be; false (and nothing
    // saved) when refused.
    void saveStepSettings(const PipelineTemplate& pipeline, int index, const Json& settings,
                          std::function<void(bool saved)> done = {});
    // The profile picked for a regex rename step becomes its only setting;
    // the profile it already has saves nothing.
    void chooseRegexProfile(const PipelineTemplate& pipeline, int index, qint64 profileId);
    // The one save path of every step edit.
    void saveSteps(const PipelineTemplate& pipeline, const std::vector<PipelineStep>& steps,
                   std::function<void(bool saved)> done = {});

    // The run card.
    void queueFiles(const QStringList& paths);
    void runQueuedFiles(const PipelineTemplate& pipeline);
    void stopRun();
    void clearQueue();
    void removeQueueEntry(int position);

Q_SIGNALS:
    void templatesChanged();
    void selectionChanged();
    void queueChanged();
    // A notice for the screen that is showing the panel.
    void notice(PanelNoticeTone tone, const QString& title, const QString& text);
    // A save moved the template into the other group.
    void groupUnfolded();
    // The first showing of the panel ever: the walkthrough should open.
    void walkthroughDue();

private:
    void applyDefaultSelection();
    void readQueue();
    void saveNewTemplate(const PipelineTemplate& pipeline);
    // `then` with true at once unless `after` sends originals to the trash;
    // else with the guard's answer.
    void whenOriginalsAllowed(const std::vector<PipelineStep>& before, const std::vector<PipelineStep>& after,
                              std::function<void(bool)> then);
    void storeSelection(std::optional<qint64> id);

    Services services_;
    BackgroundCalls calls_;
    OriginalsGuard guard_;
    int queueListener_ = 0;
    bool loading_ = true;
    std::optional<QString> loadError_;
    std::vector<PipelineTemplate> templates_;
    RunQueueSnapshot snapshot_;
    StepSummarySources sources_;
    std::optional<qint64> selected_;
    bool picked_ = false;
    std::optional<qint64> stored_;
    QSet<QString> folded_;
    QSet<qint64> expanded_;
    std::optional<ClearedContinue> cleared_;
};

}  // namespace vlx
