/*
 * Keeps the panel's state in plain fields and changes it on the UI thread, while template reads
 * and writes run on the background runner and hand their results back to it. A step edit decodes
 * the steps of the template it was given, changes that copy and passes it to saveSteps(), which
 * asks the originals guard, writes the result and calls reload(). Queue changes take another path:
 * the listener posts readQueue(), which swaps the snapshot and emits signals. Both paths end in
 * applyDefaultSelection(), so the selection can settle whichever answer arrives first. start() has
 * to run once before the lists hold anything.
 */
#include "app/automation/pipeline_screens/pipelines_panel_model.h"

#include "app/automation/pipeline_screens/queue_file_collection.h"
#include "app/automation/pipeline_screens/run_queue_texts.h"
#include "app/automation/pipeline_screens/step_order_rules.h"
#include "app/automation/pipeline_screens/template_list_rules.h"
#include "app/automation/pipelines/builtin_pipeline_templates.h"
#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/pipelines/steps/step_settings.h"
#include "app/core/settings_store.h"

#include <QDebug>

#include <atomic>

namespace vlx {

namespace {

// Carries both results of one background read to the UI thread together, so the template list and
// the lookups for its summaries are replaced in the same step.
struct LoadedLists {
    DbResult<std::vector<PipelineTemplate>> templates;
    StepSummarySources sources;
};

// Gives null for an index outside the list, which lets the edits below drop a stale or negative
// index. The pointer goes into the vector passed in, so it is good only while that vector is alive
// and not resized.
const PipelineStep* stepAt(const std::vector<PipelineStep>& steps, int index) {
    return index >= 0 && index < static_cast<int>(steps.size()) ? &steps[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace

PipelinesPanelModel::PipelinesPanelModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    // The queue tells its listeners on whichever thread changed it; one read
    // is posted at a time, and it takes every change made until it runs.
    auto posted = std::make_shared<std::atomic_bool>(false);
    queueListener_ = services_.queue.listen([post = calls_.poster(), posted, this] {
        // exchange() returns the old value, so of several changes in a row only the first posts.
        // Five changes before the UI thread gets its turn lead to one readQueue().
        if (posted->exchange(true)) return;
        post([this, posted] {
            // Lowered before the read, not after it: a change that lands while readQueue() runs
            // then posts another read instead of being lost.
            posted->store(false);
            readQueue();
        });
    });
}

PipelinesPanelModel::~PipelinesPanelModel() {
    services_.queue.unlisten(queueListener_);
}

void PipelinesPanelModel::start() {
    // Written before the walkthrough opens: closing the program at once does
    // not bring it back.
    const QString seen = QString::fromLatin1(kPipelinesWalkthroughSeenKey);
    if (services_.settings.getBool(seen) != true) {
        if (!services_.settings.setBool(seen, true))
            qWarning().noquote() << QStringLiteral("PipelinesPanel: could not store that the walkthrough was seen");
        Q_EMIT walkthroughDue();
    }
    // The stored id and the queue snapshot are in place before the lists are asked for, because
    // the default selection made when they arrive draws on both. The readQueue() here selects
    // nothing yet, as loading_ is still true.
    stored_ = services_.settings.getInt(QString::fromLatin1(kSelectedTemplateKey));
    readQueue();
    reload();
}

void PipelinesPanelModel::reload() {
    // The work captures the store and a copy of the loader but not the model, whose fields belong
    // to the UI thread. Without a loader the summaries get empty sources.
    calls_.run<LoadedLists>(
        [&store = services_.templates, load = services_.loadSummarySources](std::stop_token) {
            return LoadedLists{store.listTemplates(), load ? load() : StepSummarySources{}};
        },
        [this](const LoadedLists& loaded) {
            // Has to come before applyDefaultSelection(), which returns at once while loading_ is
            // true. It is cleared on a failed read too, so the panel leaves its loading state and
            // can show loadError_.
            loading_ = false;
            if (!loaded.templates) {
                loadError_ = loaded.templates.error().message;
                templates_.clear();
            } else {
                loadError_.reset();
                templates_ = *loaded.templates;
            }
            sources_ = loaded.sources;
            applyDefaultSelection();
            Q_EMIT templatesChanged();
        });
}

bool PipelinesPanelModel::queueRunning() const {
    return tallyRunQueue(snapshot_).running;
}

void PipelinesPanelModel::readQueue() {
    // Taken from the old snapshot before it is replaced. The end of a run is seen only as the step
    // from running to not running, so the notice comes once and not on later reads of an idle
    // queue.
    const bool wasRunning = queueRunning();
    snapshot_ = services_.queue.snapshot();
    const RunQueueTally tally = tallyRunQueue(snapshot_);
    if (wasRunning && !tally.running) {
        const QString summary = runQueueSummaryLine(tally);
        qInfo().noquote() << QStringLiteral("PipelinesPanel: the run ended: ") + summary;
        // Files that went through cleanly leave the list: say what came of it.
        Q_EMIT notice(tally.failed > 0 ? PanelNoticeTone::Warning : PanelNoticeTone::Success,
                      QStringLiteral("Run finished"), summary);
    }
    // applyDefaultSelection() emits nothing itself, so the selection is compared around the call
    // and selectionChanged() goes out only when it really moved.
    const std::optional<qint64> before = selected_;
    applyDefaultSelection();
    Q_EMIT queueChanged();
    if (before != selected_) Q_EMIT selectionChanged();
}

void PipelinesPanelModel::applyDefaultSelection() {
    // A picked selection stays even when the list lacks it, as happens between saving a new
    // template and the reload that lists it. One chosen by default is kept only while it is
    // listed: if default 5 disappears from the list, a new default is worked out, but a picked 5
    // remains.
    if (loading_ || (selected_ && (picked_ || listsTemplate(templates_, *selected_)))) return;
    // The snapshot's template counts only during a run; otherwise the choice rests on the list and
    // the stored id.
    const std::optional<qint64> running = queueRunning() ? snapshot_.templateId : std::nullopt;
    selected_ = defaultTemplateSelection(templates_, running, stored_);
}

// Looks the id up in the current list and returns a copy. It can be empty although selectedId() is
// set, for instance while a newly saved template is not listed yet or after a failed read emptied
// the list.
std::optional<PipelineTemplate> PipelinesPanelModel::selectedTemplate() const {
    if (!selected_) return std::nullopt;
    for (const PipelineTemplate& pipeline : templates_) {
        if (pipeline.id == *selected_) return pipeline;
    }
    return std::nullopt;
}

void PipelinesPanelModel::toggleFolded(const QString& group) {
    // remove() tells whether the group was in the set, so one call both tests and unfolds; only a
    // group that was not folded is inserted.
    if (!folded_.remove(group)) folded_.insert(group);
    Q_EMIT templatesChanged();
}

void PipelinesPanelModel::toggleExpanded(qint64 itemId) {
    if (!expanded_.remove(itemId)) expanded_.insert(itemId);
    Q_EMIT queueChanged();
}

// No id removes the key instead of writing a placeholder. A failed write is only logged: the
// selection in memory still holds for this session.
void PipelinesPanelModel::storeSelection(std::optional<qint64> id) {
    const QString key = QString::fromLatin1(kSelectedTemplateKey);
    const bool stored = id ? services_.settings.setInt(key, *id) : services_.settings.remove(key);
    if (!stored) {
        qWarning().noquote() << (id ? QStringLiteral("PipelinesPanel: could not save the selection: ")
                                    : QStringLiteral("PipelinesPanel: could not clear the saved selection: "))
                                    + QStringLiteral("the settings file is not writable");
    }
}

void PipelinesPanelModel::selectTemplate(qint64 id) {
    selected_ = id;
    picked_ = true;
    stored_ = id;
    storeSelection(id);
    Q_EMIT selectionChanged();
}

void PipelinesPanelModel::clickTemplateTile(qint64 id) {
    // Only a tile's click drops the cleared-continue note here; selectTemplate() alone, as used
    // after saving a new template, leaves it.
    cleared_.reset();
    selectTemplate(id);
}

void PipelinesPanelModel::saveNewTemplate(const PipelineTemplate& pipeline) {
    calls_.run<DbResult<PipelineTemplate>>(
        [&store = services_.templates, pipeline](std::stop_token) { return store.savePipelineTemplate(pipeline); },
        [this](const DbResult<PipelineTemplate>& saved) {
            if (!saved) {
                Q_EMIT notice(PanelNoticeTone::Error, QStringLiteral("Could not save the pipeline"),
                              saved.error().message);
                return;
            }
            qInfo().noquote() << QStringLiteral("PipelinesPanel: made \"%1\"").arg(saved->name);
            // Selected before the reload on purpose: this marks the id as picked, so
            // applyDefaultSelection() keeps it while the old list is still in place.
            selectTemplate(saved->id);
            reload();
        });
}

void PipelinesPanelModel::whenOriginalsAllowed(const std::vector<PipelineStep>& before,
                                               const std::vector<PipelineStep>& after, std::function<void(bool)> then) {
    // With no guard set, or no deletion of originals in the new list, `then` runs before this
    // returns. Otherwise it runs when the guard answers, possibly much later, so callers capture
    // copies and not references.
    if (!stepListDeletesOriginals(after) || !guard_) {
        then(true);
        return;
    }
    guard_(before, after, std::move(then));
}

void PipelinesPanelModel::createTemplate(bool action) {
    saveNewTemplate(newPipelineTemplate(action));
}

void PipelinesPanelModel::duplicateTemplate(const PipelineTemplate& pipeline) {
    const PipelineTemplate copy = duplicatedPipelineTemplate(pipeline);
    // The list before is empty because the copy has nothing stored yet; the guard sees all its
    // steps as new.
    whenOriginalsAllowed({}, decodePipelineSteps(copy.stepsJson), [this, copy](bool ok) {
        if (ok) saveNewTemplate(copy);
    });
}

void PipelinesPanelModel::turnActionIntoPipeline(const PipelineTemplate& action) {
    const PipelineTemplate pipeline = pipelineFromAction(action);
    whenOriginalsAllowed({}, decodePipelineSteps(pipeline.stepsJson), [this, pipeline](bool ok) {
        if (ok) saveNewTemplate(pipeline);
    });
}

void PipelinesPanelModel::renameTemplate(const PipelineTemplate& pipeline, const QString& name,
                                         const QString& description) {
    if (pipeline.isBuiltIn || !checkTemplateName(name)) return;
    PipelineTemplate renamed = pipeline;
    renamed.name = name.trimmed();
    renamed.description = description.trimmed();
    const auto steps = decodePipelineSteps(pipeline.stepsJson);
    // A rename leaves the steps alone, so the guard gets the same list twice. It is still
    // consulted, since the save writes the whole template with its steps.
    whenOriginalsAllowed(steps, steps, [this, renamed](bool ok) {
        if (!ok) return;
        calls_.run<DbResult<PipelineTemplate>>(
            [&store = services_.templates, renamed](std::stop_token) { return store.savePipelineTemplate(renamed); },
            [this](const DbResult<PipelineTemplate>& saved) {
                if (!saved) {
                    Q_EMIT notice(PanelNoticeTone::Error, QStringLiteral("Could not rename the pipeline"),
                                  saved.error().message);
                    return;
                }
                reload();
            });
    });
}

void PipelinesPanelModel::deleteTemplate(const PipelineTemplate& pipeline) {
    if (pipeline.isBuiltIn || pipeline.id < 0) return;
    const qint64 id = pipeline.id;
    calls_.run<DbResult<bool>>(
        [&store = services_.templates, id](std::stop_token) { return store.deletePipelineTemplate(id); },
        [this, id](const DbResult<bool>& deleted) {
            if (!deleted) {
                Q_EMIT notice(PanelNoticeTone::Error, QStringLiteral("Could not delete the pipeline"),
                              deleted.error().message);
                return;
            }
            // Otherwise the default selection would be handed the id of a template that no longer
            // exists.
            if (stored_ == id) stored_.reset();
            storeSelection(std::nullopt);
            selected_.reset();
            // Left true, it would make the default chosen next count as the user's pick and hold
            // it even after it left the list.
            picked_ = false;
            reload();
            Q_EMIT selectionChanged();
        });
}

void PipelinesPanelModel::saveSteps(const PipelineTemplate& pipeline, const std::vector<PipelineStep>& steps,
                                    std::function<void(bool)> done) {
    const auto before = decodePipelineSteps(pipeline.stepsJson);
    // Holds copies of everything it needs, as the guard may answer long after saveSteps() has
    // returned. On each path `done` is optional and hears false when the guard or the write
    // refuses.
    auto proceed = [this, pipeline, steps, before, done](bool allowed) {
        if (!allowed) {
            if (done) done(false);
            return;
        }
        // An allowed save makes the earlier note outdated. setRunsWhen() depends on this order: it
        // sets its new note from `done`, which runs after this reset.
        cleared_.reset();
        // A built-in is written through the settings store right here on the UI thread, so its
        // result is known at once and no group move is looked at.
        if (pipeline.isBuiltIn) {
            if (!saveBuiltinOverrides(pipeline, steps, services_.settings)) {
                Q_EMIT notice(PanelNoticeTone::Error, QStringLiteral("Could not save the pipeline"),
                              QStringLiteral("The settings file is not writable."));
                if (done) done(false);
                return;
            }
            qInfo().noquote() << QStringLiteral("PipelinesPanel: saved the steps of \"%1\"").arg(pipeline.name);
            reload();
            if (done) done(true);
            return;
        }
        PipelineTemplate changed = pipeline;
        setTemplateSteps(changed, steps);
        calls_.run<DbResult<PipelineTemplate>>(
            [&store = services_.templates, changed](std::stop_token) { return store.savePipelineTemplate(changed); },
            [this, changed, before, steps, done](const DbResult<PipelineTemplate>& saved) {
                if (!saved) {
                    Q_EMIT notice(PanelNoticeTone::Error, QStringLiteral("Could not save the pipeline"),
                                  saved.error().message);
                    if (done) done(false);
                    return;
                }
                qInfo().noquote() << QStringLiteral("PipelinesPanel: saved the steps of \"%1\"").arg(changed.name);
                const int countBefore = static_cast<int>(before.size());
                const int countAfter = static_cast<int>(steps.size());
                if (const auto moved = groupMoveNotice(changed.name, countBefore, countAfter)) {
                    // The group the template lands in is unfolded so that it stays in sight. Going
                    // from 1 step to 2 opens "pipelines"; going from 2 to 1 opens "actions".
                    folded_.remove(countAfter == 1 ? QStringLiteral("actions") : QStringLiteral("pipelines"));
                    Q_EMIT groupUnfolded();
                    Q_EMIT notice(PanelNoticeTone::Info, moved->title, moved->text);
                }
                reload();
                if (done) done(true);
            });
    };
    whenOriginalsAllowed(before, steps, std::move(proceed));
}

void PipelinesPanelModel::setStepEnabled(const PipelineTemplate& pipeline, int index, bool enabled) {
    auto steps = decodePipelineSteps(pipeline.stepsJson);
    if (!stepAt(steps, index)) return;
    steps[static_cast<std::size_t>(index)].enabled = enabled;
    saveSteps(pipeline, steps);
}

void PipelinesPanelModel::setContinueOnFailure(const PipelineTemplate& pipeline, int index, bool value) {
    auto steps = decodePipelineSteps(pipeline.stepsJson);
    // Switching the option off is accepted for any existing step; only switching it on has to pass
    // the rule.
    if (!stepAt(steps, index) || (value && !mayContinueOnFailure(steps, index))) return;
    steps[static_cast<std::size_t>(index)].continueOnFailure = value;
    saveSteps(pipeline, steps);
}

void PipelinesPanelModel::changeStepKind(const PipelineTemplate& pipeline, int index, const QString& kind) {
    auto steps = decodePipelineSteps(pipeline.stepsJson);
    const PipelineStep* step = stepAt(steps, index);
    if (!step || step->kind == kind || !stepKindChoices(step->kind).contains(kind)) return;
    steps[static_cast<std::size_t>(index)].kind = kind;
    // The settings were made for the old kind, so the new one starts with none.
    steps[static_cast<std::size_t>(index)].settings = Json::object();
    saveSteps(pipeline, steps);
}

void PipelinesPanelModel::setRunsWhen(const PipelineTemplate& pipeline, int index, const QString& key) {
    const auto steps = decodePipelineSteps(pipeline.stepsJson);
    const PipelineStep* step = stepAt(steps, index);
    if (pipeline.isBuiltIn || !step || key == QLatin1StringView("custom") || key == currentRunsWhenChoice(*step, index))
        return;
    const RunsWhenApplied applied = applyRunsWhenChoice(steps, index, key);
    const qint64 templateId = pipeline.id;
    saveSteps(pipeline, applied.steps, [this, index, templateId, cleared = applied.clearedContinue](bool saved) {
        if (!saved || !cleared) return;
        // The step just edited is the fallback and the step that lost its option is the watched
        // one: editing index 2 with 1 reported gives fallbackIndex 2 and watchedIndex 1.
        cleared_ = ClearedContinue{index, templateId, *cleared};
        // The note is set after saveSteps() has already asked for its reload, so the views are
        // told separately that there is something new to draw.
        Q_EMIT templatesChanged();
    });
}

void PipelinesPanelModel::moveStepTo(const PipelineTemplate& pipeline, int from, int to) {
    const auto steps = decodePipelineSteps(pipeline.stepsJson);
    const int count = static_cast<int>(steps.size());
    // Both positions index the present list: with 3 steps, 0 to 2 are accepted and 3 is not, even
    // as a way to say "at the end". These cases return silently, while a move refused by the step
    // rules is explained to the user.
    if (from == to || from < 0 || to < 0 || from >= count || to >= count) return;
    const StepMove move = moveStep(steps, from, to);
    if (move.refusal) {
        Q_EMIT notice(PanelNoticeTone::Warning, QStringLiteral("That step cannot move there"), *move.refusal);
        return;
    }
    saveSteps(pipeline, move.steps);
}

void PipelinesPanelModel::removeStepAt(const PipelineTemplate& pipeline, int index) {
    const auto steps = decodePipelineSteps(pipeline.stepsJson);
    if (pipeline.isBuiltIn || !stepAt(steps, index)) return;
    const StepRemoval removal = removeStep(steps, index);
    // The notice waits for the save, so a refused or failed one does not announce changes to "Runs
    // when" that were never stored.
    saveSteps(pipeline, removal.steps, [this, repointed = removal.repointed](bool saved) {
        if (!saved || repointed.empty()) return;
        Q_EMIT notice(PanelNoticeTone::Info, QStringLiteral("\"Runs when\" changed"), repointedStepsNotice(repointed));
    });
}

void PipelinesPanelModel::addStep(const PipelineTemplate& pipeline) {
    if (pipeline.isBuiltIn) return;
    auto steps = decodePipelineSteps(pipeline.stepsJson);
    steps.push_back(newPlainStep(QStringLiteral("lookup")));
    saveSteps(pipeline, steps);
}

void PipelinesPanelModel::saveStepSettings(const PipelineTemplate& pipeline, int index, const Json& settings,
                                           std::function<void(bool)> done) {
    auto steps = decodePipelineSteps(pipeline.stepsJson);
    const PipelineStep* step = stepAt(steps, index);
    // The settings go through the same parser as a stored step, wrapped in just enough JSON to be
    // read. Only the cleaned settings are taken back, so the step's other fields keep their
    // values. A bad index and a refusal by the parser both end in done(false).
    const auto cleaned =
        step ? pipelineStepFromJson(Json{{"kind", step->kind.toStdString()},
                                         {"settings", settings},
                                         {"continueOnFailure", step->continueOnFailure}})
             : std::nullopt;
    if (!cleaned) {
        if (done) done(false);
        return;
    }
    steps[static_cast<std::size_t>(index)].settings = cleaned->settings;
    saveSteps(pipeline, steps, std::move(done));
}

void PipelinesPanelModel::chooseRegexProfile(const PipelineTemplate& pipeline, int index, qint64 profileId) {
    const auto steps = decodePipelineSteps(pipeline.stepsJson);
    const PipelineStep* step = stepAt(steps, index);
    if (!step || settingWholeNumber(step->settings, "renameProfileId") == profileId) return;
    saveStepSettings(pipeline, index, Json{{"renameProfileId", profileId}});
}

void PipelinesPanelModel::queueFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    QSet<QString> listed;
    // Copied on the UI thread, because the worker must not read snapshot_ while readQueue() may
    // replace it.
    for (const RunQueueItem& item : snapshot_.items) listed.insert(item.path);
    // Counted from the entries and not from the set, which would merge entries that share a path
    // and make the queue look emptier than it is.
    const int listedCount = static_cast<int>(snapshot_.items.size());
    services_.runInBackground([&queue = services_.queue, paths, listed, listedCount](std::stop_token stop) {
        const QStringList files = collectQueueFiles(paths, listed, listedCount, PipelineRunQueue::kMaxItems, stop);
        // A stop throws away what was collected so far, so a half-walked folder is not queued.
        if (files.isEmpty() || stop.stop_requested()) return;
        const int added = queue.addFiles(files);
        qInfo().noquote() << QStringLiteral("PipelinesPanel: queued %1 of %2 files").arg(added).arg(files.size());
    });
}

void PipelinesPanelModel::runQueuedFiles(const PipelineTemplate& pipeline) {
    qInfo().noquote() << QStringLiteral("PipelinesPanel: runs \"%1\" on the queued files").arg(pipeline.name);
    // Nothing is emitted here or in the calls below: the panel follows once the queue tells its
    // listener and readQueue() takes the new snapshot.
    services_.queue.run(pipeline.id);
}

void PipelinesPanelModel::stopRun() {
    services_.queue.stop();
}

void PipelinesPanelModel::clearQueue() {
    services_.queue.clear();
}

void PipelinesPanelModel::removeQueueEntry(int position) {
    services_.queue.removeAt(position);
}

}  // namespace vlx
