/*
 * Turns a snapshot of the run queue into the words on the run card. tallyRunQueue reduces the
 * snapshot to counts, and the summary line and the button label read nothing but that tally, so
 * they agree when both get the same one. The chip and the progress text each work from a single
 * item. runQueuePreview walks the pipeline's steps instead and passes one file name from rename to
 * rename through previewRenameRule, without touching a file.
 */
#include "app/automation/pipeline_screens/run_queue_texts.h"

#include "app/automation/pipeline_screens/rename_rule_preview.h"
#include "app/core/counted_noun.h"
#include "app/db/tables/pipeline_step.h"

#include <QStringList>

#include <algorithm>

namespace vlx {

namespace {

// Splits the Running status in two: an item that still waits for a lane goes to waitingForSlot in
// the tally, not to runningNow.
bool isWaitingForLane(const RunQueueItem& item) {
    return item.status == RunQueueStatus::Running && item.waitingFor.has_value();
}

// An entry of the run in progress: a file added by hand and given a
// template by Run. Watch folders' and triggers' files are not the page's run.
bool belongsToRun(const RunQueueItem& item) {
    return belongsToManualRun(item) && item.templateId.has_value();
}

// Empty for a count below 1, so a line never shows a separator with nothing behind it. With " · ",
// 2 and "failed" it gives " · 2 failed".
QString part(const QString& separator, int count, const QString& words) {
    return count >= 1 ? separator + QString::number(count) + u' ' + words : QString();
}

}  // namespace

// Takes two passes over the items, because whether a run is in progress is known only once all of
// them have been seen, and the second pass needs that answer to decide which items count.
RunQueueTally tallyRunQueue(const RunQueueSnapshot& snapshot) {
    RunQueueTally tally;
    tally.entries = static_cast<int>(snapshot.items.size());
    tally.stopping = snapshot.stopping;
    for (const RunQueueItem& item : snapshot.items) {
        // An entry without a template raises pending but does not set running: it still waits for
        // the Run button. Once it has a template, its Pending state is enough to make the run
        // count as in progress.
        if (item.status == RunQueueStatus::Pending && belongsToManualRun(item)) ++tally.pending;
        if ((item.status == RunQueueStatus::Running || item.status == RunQueueStatus::Pending) && belongsToRun(item))
            tally.running = true;
    }
    // Failures come from the queue's counter, so the Failed case in the switch below adds nothing
    // here. Counting them there as well would report a listed failure twice.
    tally.failed = snapshot.counters.failed;
    const int removed = snapshot.counters.done;
    int counted = 0;
    for (const RunQueueItem& item : snapshot.items) {
        // During a run the entries outside it are left out, so the total is that of the run. When
        // idle the whole list counts, whoever added the entries.
        if (tally.running && !belongsToRun(item)) continue;
        ++counted;
        switch (item.status) {
            case RunQueueStatus::Done:
                ++tally.done;
                break;
            case RunQueueStatus::Handled:
                ++tally.done;
                ++tally.handled;
                break;
            case RunQueueStatus::Review:
                ++tally.review;
                break;
            case RunQueueStatus::Running:
                // The conditional yields one of the two fields itself, not a copy, so exactly one
                // of them goes up for a Running item.
                ++(isWaitingForLane(item) ? tally.waitingForSlot : tally.runningNow);
                break;
            case RunQueueStatus::Pending:
            case RunQueueStatus::Failed:
            case RunQueueStatus::Cancelled:
                break;
        }
        // Finished is wider than done: review, failed and cancelled entries count too, since
        // nothing more will happen to them in this run.
        if (item.status != RunQueueStatus::Pending && item.status != RunQueueStatus::Running) ++tally.finished;
    }
    // Entries taken off the list have no item left to count, so they are added to all three sums
    // alike. With one handled, one running and one pending entry of the run, and 2 taken off, done
    // and finished are 1 + 2 = 3 and total is 3 + 2 = 5.
    tally.done += removed;
    tally.finished += removed;
    tally.total = counted + removed;
    return tally;
}

// Handled entries are part of done, so the numbers need not add up to the total: total 4, done 3,
// handled 1 and failed 1 read as 3 done, 1 used a fallback and 1 failed.
QString runQueueSummaryLine(const RunQueueTally& tally) {
    if (!tally.running) {
        return countedNoun(tally.total, QStringLiteral("file")) + part(QStringLiteral(" · "), tally.pending, QStringLiteral("waiting")) +
               part(QStringLiteral(" · "), tally.done, QStringLiteral("done")) +
               part(QStringLiteral(" · "), tally.handled, QStringLiteral("used a fallback")) +
               part(QStringLiteral(" · "), tally.review, QStringLiteral("need review")) +
               part(QStringLiteral(" · "), tally.failed, QStringLiteral("failed"));
    }
    // In a run the done and running counts show even at zero, and just the later parts drop out:
    // "1 of 3 done, 0 running, 2 waiting for a slot".
    return QString::number(tally.done) + QStringLiteral(" of ") + QString::number(tally.total) +
           QStringLiteral(" done, ") + QString::number(tally.runningNow) + QStringLiteral(" running") +
           part(QStringLiteral(", "), tally.waitingForSlot, QStringLiteral("waiting for a slot")) +
           part(QStringLiteral(", "), tally.handled, QStringLiteral("used a fallback")) +
           part(QStringLiteral(", "), tally.review, QStringLiteral("need review")) +
           part(QStringLiteral(", "), tally.failed, QStringLiteral("failed"));
}

// Progress uses finished, not done, so the label also moves on when a file fails or is cancelled.
// The noun is used only when idle with something pending.
QString runButtonLabel(const RunQueueTally& tally, const QString& noun) {
    if (tally.running) {
        return QStringLiteral("Running ") + QString::number(tally.finished) + QStringLiteral(" of ") +
               QString::number(tally.total) + QStringLiteral("…");
    }
    if (tally.pending == 0) return QStringLiteral("Nothing to run");
    return QStringLiteral("Run ") + noun + QStringLiteral(" on ") + countedNoun(tally.pending, QStringLiteral("file"));
}

QString runCardHint(bool oneStep) {
    if (oneStep) {
        return QStringLiteral("Drop files or folders below to queue them. The action runs on several files at once, up "
                              "to \"Files at once\" in Settings → Automation Rules. A transcode or subtitle generation "
                              "waits for a free slot. Click a row to see the live preview before running.");
    }
    return QStringLiteral("Drop files or folders below to queue them. Several files go through the pipeline at once, up "
                          "to \"Files at once\" in Settings → Automation Rules, and each takes the steps in order. "
                          "Transcodes and subtitle generations wait for a free slot. Click a row to see the live "
                          "preview before running.");
}

QString dropZoneText(bool hasEntries, bool dragging) {
    if (dragging) return QStringLiteral("Release to queue");
    return hasEntries ? QStringLiteral("Drop more files, or click to pick")
                      : QStringLiteral("Drop files or a folder here, or click to pick");
}

RunChip runQueueChip(const RunQueueItem& item) {
    switch (item.status) {
        case RunQueueStatus::Done:
            return {QStringLiteral("Done"), RunChipLook::Success};
        case RunQueueStatus::Failed:
            return {QStringLiteral("Failed"), RunChipLook::Error};
        case RunQueueStatus::Cancelled:
            return {QStringLiteral("Cancelled"), RunChipLook::Warning};
        case RunQueueStatus::Review:
            return {QStringLiteral("Needs review"), RunChipLook::Review};
        case RunQueueStatus::Handled:
            return {QStringLiteral("Done, fallback used"), RunChipLook::Amber};
        case RunQueueStatus::Running:
            // The lane has to be tested before the plain Running chip, because a waiting item has
            // the same status.
            if (item.waitingFor) return {QStringLiteral("Waiting"), RunChipLook::Waiting};
            return {QStringLiteral("Running"), RunChipLook::Running};
        // Leaves the switch for the shared return at the end, which also serves as the answer for
        // a status value that no case covers.
        case RunQueueStatus::Pending:
            break;
    }
    return {QStringLiteral("Pending"), RunChipLook::Pending};
}

QString runQueueProgressText(const RunQueueItem& item) {
    // Tested before the step fields, so a waiting row names its slot even when its step is already
    // known. A lane other than the two below keeps the general wording.
    if (item.waitingFor) {
        QString slot = QStringLiteral("a free slot");
        if (*item.waitingFor == QLatin1StringView("transcode")) slot = QStringLiteral("a transcode slot");
        if (*item.waitingFor == QLatin1StringView("subtitle_generate")) slot = QStringLiteral("a subtitle generation slot");
        QString text = QStringLiteral("Waiting for ") + slot;
        // A position below 1 is left out, while 2 adds "(2 ahead)".
        if (item.queuePosition >= 1) text += QStringLiteral(" (") + QString::number(item.queuePosition) + QStringLiteral(" ahead)");
        return text;
    }
    if (!item.stepIndex || !item.stepKind) return QStringLiteral("Starting…");
    const int number = *item.stepIndex + 1;
    // stepIndex counts from zero. Without a step count the step's own number stands in, so index 1
    // reads "Step 2 of 2" and never a number above its total.
    const int count = item.stepCount ? *item.stepCount : number;
    return QStringLiteral("Step ") + QString::number(number) + QStringLiteral(" of ") + QString::number(count) +
           QStringLiteral(": ") + stepKindTitle(*item.stepKind);
}

// Takes zero-based step indexes with their kinds; an empty kind leaves the bare number. Indexes 0
// and 2 with empty kinds give "Steps 1 and 3 failed, so their fallbacks ran instead."
QString fallbackSentence(const std::vector<std::pair<int, QString>>& failedSteps) {
    if (failedSteps.empty()) return QStringLiteral("A step failed, so its fallback ran instead.");
    QStringList names;
    for (const auto& [index, kind] : failedSteps) {
        const QString number = QString::number(index + 1);
        names << (kind.isEmpty() ? number : number + QStringLiteral(" (") + stepKindLabel(kind) + u')');
    }
    if (names.size() == 1) return QStringLiteral("Step ") + names.front() + QStringLiteral(" failed, so its fallback ran instead.");
    // Taken off in a statement of its own, so that the join below already sees the list without it
    // and the last name is not written twice.
    const QString last = names.takeLast();
    return QStringLiteral("Steps ") + names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last +
           QStringLiteral(" failed, so their fallbacks ran instead.");
}

QString reviewSentence(const std::optional<QString>& message) {
    QString text = QStringLiteral("The name could not be confirmed");
    if (message && !message->isEmpty()) text += QStringLiteral(" (") + *message + u')';
    return text + QStringLiteral(". Fix or approve it on the Smart tab, then drop the file here again.");
}

std::vector<RunPreviewLine> runQueuePreview(const std::vector<PipelineStep>& steps, const QString& fileName,
                                            const StepSummarySources& sources) {
    using Look = RunPreviewLine::Look;
    if (steps.empty()) return {{QString(), QStringLiteral("No steps to preview — add at least one step to this pipeline."), Look::Note, {}}};
    // The source line comes first, so the step at index i ends up at lines[i + 1]; each step adds
    // exactly one line.
    std::vector<RunPreviewLine> lines{{QStringLiteral("Source"), fileName, Look::Plain, {}}};
    const auto resolved = resolveStepInputs(steps);
    const QString off = QStringLiteral("(switched off, so it is skipped)");
    QString current = fileName;
    std::optional<std::size_t> lastComputed;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const PipelineStep& step = steps[i];
        RunPreviewLine line{QStringLiteral("Step %1 · %2").arg(i + 1).arg(stepKindTitle(step.kind)), {}, Look::Note, {}};
        // A fallback's line says when it would run and computes no name. A regex rename on such a
        // branch therefore leaves current alone, and the steps after it go on from the main line's
        // name.
        if (step.runWhen == StepRunWhen::Failed && resolved[i].size() == 1) {
            line.branchOf = resolved[i].front();
            line.value = step.enabled ? QStringLiteral("(runs only if step %1 fails)").arg(resolved[i].front() + 1) : off;
        } else if (!step.enabled) {
            line.value = off;
        } else if (step.kind == QLatin1StringView("regex_rename")) {
            // Stays empty when the settings are no object, the key is missing or its value is no
            // number. The type checks come before get, which throws on a value of the wrong type.
            const auto id = step.settings.is_object() && step.settings.contains("renameProfileId") &&
                                    step.settings["renameProfileId"].is_number()
                                ? std::optional<qint64>(static_cast<qint64>(step.settings["renameProfileId"].get<double>()))
                                : std::nullopt;
            const auto profile = id ? std::find_if(sources.renameProfiles.begin(), sources.renameProfiles.end(),
                                                   [&](const auto& each) { return each.id == *id; })
                                    : sources.renameProfiles.end();
            QList<RenameRule> enabled;
            if (profile != sources.renameProfiles.end()) {
                for (const RenameRule& rule : profile->rules) {
                    if (rule.enabled) enabled << rule;
                }
            }
            // The order of these tests matters: a missing id also leaves profile at end(), and the
            // second note reads *id while the third reads *profile.
            if (!id) {
                line.value = QStringLiteral("(no profile selected — click ✎ to pick one)");
            } else if (profile == sources.renameProfiles.end()) {
                line.value = QStringLiteral("(profile #%1 not found)").arg(*id);
            } else if (enabled.isEmpty()) {
                line.value = profile->name + QStringLiteral(" (no enabled rules)");
            } else {
                // Each rule works on the result of the one before, and current carries on into
                // later rename steps. The counter is the step's number, the same for all rules of
                // the step: 1 for the first step, 3 for the third.
                for (const RenameRule& rule : enabled) current = previewRenameRule(rule, current, static_cast<qint64>(i) + 1);
                line.value = current;
                line.look = Look::Plain;
                // The line is not in the list yet, so the present size is the index it is about to
                // get. After the loop this tells whether the last line holds a computed name.
                lastComputed = lines.size();
            }
        } else {
            static const std::vector<std::pair<const char*, const char*>> notes{
                {"lookup", "(metadata lookup will run when you click Run pipeline)"},
                {"rename", "(smart rename uses lookup results — preview at run time)"},
                {"subtitle_generate", "(speech recognition will run at execute time)"},
                {"subtitle_translate", "(subtitle translation will run at execute time)"},
                {"transcode", "(transcode runs at execute time)"},
                {"move_to_library", "(library move runs at execute time)"},
                {"notify_servers", "(server notifications fire at execute time)"},
            };
            // The general note goes in first and is replaced when the table has its own wording,
            // so a kind without an entry still gets a line.
            line.value = QStringLiteral("(%1 runs at execute time)").arg(step.kind);
            for (const auto& [kind, note] : notes) {
                if (step.kind == QLatin1StringView(kind)) line.value = QString::fromUtf8(note);
            }
        }
        lines.push_back(std::move(line));
    }
    // The name the file ends with, when the last step computed it.
    if (lastComputed && *lastComputed == lines.size() - 1) lines.back().look = Look::FinalName;
    return lines;
}

}  // namespace vlx
