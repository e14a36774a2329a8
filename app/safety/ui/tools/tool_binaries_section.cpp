/*
 * Shows a row for each bundled tool, with its version, a way to swap in the kept version and a
 * button that looks for updates. The service calls run on the runner; their results come back to
 * the section's thread, where they change the state fields and lead to rebuilt rows. `switching_`
 * and `updating_` act as one lock: while either is set, no second switch or update starts. A
 * switch goes from confirmSwitch() through switchToKept() to finishSwitch(), and both it and an
 * update end in reload(), so the rows show what the service reports.
 */
#include "app/safety/ui/tools/tool_binaries_section.h"

#include "app/db/audit_log.h"
#include "app/safety/updates/version_order.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx::tools {
namespace {

constexpr std::chrono::seconds kSwitchBarDuration{8};

// The kept version can be the newer one: with 7.1 kept and 7.0 installed the move is forward, the
// other way round it is back. `keptVersion` is dereferenced unchecked, so callers must pass a row
// that has one. A missing installed version is compared as the bundled label.
bool goesForward(const ToolComponentRow& row) {
    return updates::isNewerVersion(*row.keptVersion, row.installedVersion.value_or(QLatin1String(kBundledLabel)));
}

ConfirmQuestion switchQuestion(const ToolComponentRow& row) {
    const QString name = toolDisplayName(row.key);
    const QString to = displayToolVersion(row.keptVersion);
    const QString from = displayToolVersion(row.installedVersion);
    ConfirmQuestion question;
    question.boxName = QStringLiteral("tool-switch-question");
    question.acceptName = QStringLiteral("tool-switch-confirm");
    question.cancelName = QStringLiteral("tool-switch-cancel");
    // The same test picks the button text in rowFor(), so the question and the button that opened
    // it name the same direction.
    if (goesForward(row)) {
        question.title = u"Go forward to " + name + u' ' + to + u'?';
        question.text = name + u' ' + to + u" goes back in place of " + from +
                        u". Automatic updates carry on as usual. You can switch again from this same row.";
        question.accept = QStringLiteral("Go forward");
    } else {
        question.title = u"Go back to " + name + u' ' + to + u'?';
        question.text = name + u' ' + from + u" is set aside and " + to + u" goes back in its place. " +
                        u"Automatic updates will skip " + from +
                        u" and take the next newer version. You can switch again from this same row.";
        question.accept = QStringLiteral("Go back");
    }
    return question;
}

}  // namespace

QString displayToolVersion(const std::optional<QString>& label) {
    // An unset label and the bundled label give the same phrase, which is worded to fit inside a
    // sentence, as in "Go back to the version that came with this build".
    if (!label || *label == QLatin1String(kBundledLabel))
        return QStringLiteral("the version that came with this build");
    return *label;
}

ToolBinariesSection::ToolBinariesSection(ToolBinariesService& service, BackgroundRunner runner,
                                         std::function<AuditLog*()> openAuditLog, QWidget* parent)
    : QWidget(parent),
      service_(service),
      runner_(std::move(runner)),
      openAuditLog_(std::move(openAuditLog)),
      rows_(new QVBoxLayout),
      outcome_(toneLabel({}, 12, TextTone::Secondary, 400, this)) {
    setObjectName(QStringLiteral("tool-binaries-section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* lead = toneLabel(
        service_.canFetchSignedTools()
            ? QStringLiteral("FFmpeg and the speech engine update on their own when a fix is published. If an update "
                             "breaks your conversions, put the previous version back here.")
            : QStringLiteral("FFmpeg and the speech engine stay at the versions that came with this build: it has no "
                             "release key, so tool updates are not checked and \"Update now\" is off."),
        12, TextTone::Secondary, 400, this);
    lead->setObjectName(QStringLiteral("tool-binaries-lead"));
    lead->setWordWrap(true);
    column->addWidget(lead);
    column->addLayout(rows_);
    outcome_->setObjectName(QStringLiteral("tool-binaries-outcome"));
    outcome_->setWordWrap(true);
    outcome_->hide();
    column->addWidget(outcome_);
    column->addWidget(toneLabel(QStringLiteral("Updated tools take effect the next time Velmora starts."), 11,
                                TextTone::Muted, 400, this));
    // Nothing is loaded yet, so this puts up the loading line, which stays until reload() answers.
    showRows();
    reload();
}

void ToolBinariesSection::reload() {
    using Rows = Result<QList<ToolComponentRow>>;
    // The task captures the service and not the section, because it runs on the runner and must
    // not touch widgets; the service has to outlive calls still under way. The last callback runs
    // on the section's thread, where `loaded_` and the rows may be changed.
    continueOnThreadOf(
        this,
        resultOnRunner<Rows>(runner_, [&service = service_](std::stop_token) { return service.listToolComponents(); }),
        [this](const Rows& rows) {
            if (rows) {
                loaded_ = *rows;
                loadFailed_ = false;
            } else {
                qWarning().noquote() << u"[BundledTools] could not read versions: " + rows.error();
                // An older list stays in `loaded_`, but showRows() tests this flag first, so
                // outdated versions and their buttons are not shown.
                loadFailed_ = true;
            }
            showRows();
        });
}

void ToolBinariesSection::showRows() {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        // runUpdate() gets here from the click of a button inside one of these rows, so the row
        // must outlive that signal: deleteLater() waits for the event loop, where a plain delete
        // would destroy the sender in mid-call. The layout item is separate from its widget, and
        // takeAt() leaves its deletion to the caller.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    if (loadFailed_ || !loaded_) {
        auto* line = toneLabel(loadFailed_ ? QStringLiteral("Could not read the versions of the bundled tools. "
                                                            "Reopen Settings to try again.")
                                           : QStringLiteral("Loading…"),
                               12, loadFailed_ ? TextTone::Warning : TextTone::Muted, 400, this);
        line->setObjectName(QStringLiteral("tool-binaries-state"));
        line->setWordWrap(true);
        rows_->addWidget(line);
        return;
    }
    for (const ToolComponentRow& row : *loaded_) rows_->addWidget(rowFor(row));
}

// The first matching branch decides what stands under the version: folder not writable, nothing
// kept, kept copy changed, switch under way, and last the switch button. The order matters,
// because the last branch calls goesForward() and relies on the second to have ruled out an empty
// `keptVersion`.
QWidget* ToolBinariesSection::rowFor(const ToolComponentRow& row) {
    const QString name = toolDisplayName(row.key);
    auto* line = new QWidget(this);
    line->setObjectName(u"tool-row-" + row.key);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toneLabel(name, 13, TextTone::Primary, 600, line), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(toneLabel(displayToolVersion(row.installedVersion), 12, TextTone::Secondary, 400, line));
    const auto addLine = [&](const QString& text, TextTone tone) {
        auto* label = toneLabel(text, 12, tone, 400, line);
        label->setObjectName(QStringLiteral("tool-row-line"));
        label->setWordWrap(true);
        texts->addWidget(label);
        return label;
    };
    const bool anyBusy = switching_.has_value() || updating_;
    if (!row.writable) {
        addLine(QStringLiteral("This install folder cannot be changed by the app, so updates arrive with the next "
                               "app update."),
                TextTone::Muted);
    } else if (!row.keptVersion) {
        addLine(u"No earlier version is kept yet. One is kept the next time " + name + u" updates.", TextTone::Muted);
    } else if (!row.keptIntact) {
        auto* warned = new QHBoxLayout;
        warned->addWidget(toneIconLabel(glyphIcon(Glyph::Warning, palette().color(QPalette::WindowText), 16), 16,
                                        TextTone::Warning, line));
        auto* label = toneLabel(u"The kept copy of " + displayToolVersion(row.keptVersion) +
                                    u" has changed since it was kept, so it cannot be put back.",
                                12, TextTone::Warning, 400, line);
        label->setObjectName(QStringLiteral("tool-row-line"));
        label->setWordWrap(true);
        warned->addWidget(label, 1);
        texts->addLayout(warned);
    } else if (switching_ == row.key) {
        auto* running = new QHBoxLayout;
        running->addWidget(new ProgressRing(14, 2, line));
        auto* label = toneLabel(u"Switching to " + displayToolVersion(row.keptVersion) + u"…", 12, TextTone::Secondary,
                                400, line);
        label->setObjectName(QStringLiteral("tool-row-line"));
        running->addWidget(label, 1);
        texts->addLayout(running);
    } else {
        const QString to = displayToolVersion(row.keptVersion);
        auto* button = secondaryButton(
            (goesForward(row) ? QStringLiteral("Go forward to ") : QStringLiteral("Go back to ")) + to, line);
        button->setObjectName(u"tool-switch-" + row.key);
        button->setEnabled(!anyBusy);
        // The row is copied, as reload() may replace `loaded_` while the button or its question
        // still needs it.
        connect(button, &QPushButton::clicked, this, [this, row] { confirmSwitch(row); });
        texts->addWidget(button, 0, Qt::AlignLeft);
        // A row under switch took the branch above, so a set `switching_` here belongs to another
        // tool. During an update the button is disabled without this line.
        if (switching_) addLine(QStringLiteral("Available when the other tool finishes switching."), TextTone::Muted);
    }
    layout->addLayout(texts, 1);
    auto* update = secondaryButton(QStringLiteral("Update now"), line);
    update->setObjectName(u"tool-update-" + row.key);
    update->setEnabled(row.writable && service_.canFetchSignedTools() && !anyBusy);
    // No key is passed on: the check is not limited to this row's tool, and the outcome line names
    // the tools that were updated.
    connect(update, &QPushButton::clicked, this, [this] { runUpdate(); });
    layout->addWidget(update, 0, Qt::AlignTop);
    return line;
}

void ToolBinariesSection::confirmSwitch(const ToolComponentRow& row) {
    if (switching_ || updating_) return;
    openConfirmAnswer(this, switchQuestion(row), [this, row](bool accepted) {
        // An accepted answer is dropped if the section was hidden while the question was open.
        if (accepted && isVisible()) switchToKept(row);
    });
}

void ToolBinariesSection::switchToKept(const ToolComponentRow& row) {
    // Tested again because another switch or an update may have started while the question was
    // open.
    if (switching_ || updating_) return;
    // Set before showRows(), so that the rebuilt rows already show the progress line and locked
    // buttons.
    switching_ = row.key;
    showRows();
    continueOnThreadOf(this,
                       resultOnRunner<SwitchResult>(runner_, [&service = service_, key = row.key](
                                                                 std::stop_token) { return service.rollBack(key); }),
                       [this, row](const SwitchResult& result) { finishSwitch(row, result); });
}

void ToolBinariesSection::finishSwitch(const ToolComponentRow& row, const SwitchResult& result) {
    // Cleared ahead of both outcomes, otherwise a failed switch would keep the buttons locked. The
    // progress line itself stays until the reload() that ends either path has answered.
    switching_.reset();
    const QString name = toolDisplayName(row.key);
    if (!result.ok) {
        showTextNotice(this,
                       result.title.isEmpty()
                           ? u"Could not switch " + name + u" to " + displayToolVersion(row.keptVersion)
                           : result.title,
                       {.error = result.extra.isEmpty() ? std::nullopt : std::optional<QString>(result.extra),
                        .next = result.detail});
        reload();
        return;
    }
    // The switch is already done, so a missing or failing audit log costs a warning and nothing
    // more. The hook may be empty, or may return null.
    if (AuditLog* audit = openAuditLog_ ? openAuditLog_() : nullptr) {
        // The application is the context here and not the section, so a failed write can be logged
        // even after the section is gone.
        continueOnThreadOf(qApp,
                           audit->recordAudit(QStringLiteral("binary_rollback"), std::nullopt,
                                              {{"component", row.key.toStdString()},
                                               {"from", result.from.toStdString()},
                                               {"to", result.to.toStdString()},
                                               {"direction", result.forward ? "forward" : "back"}}),
                           [](const DbResult<qint64>& recorded) {
                               if (!recorded) {
                                   qWarning().noquote()
                                       << u"[BundledTools] audit entry not written: " + recorded.error().message;
                               }
                           });
    } else {
        qWarning().noquote() << QStringLiteral("[BundledTools] audit entry not written: the library is not open");
    }
    const QString to = displayToolVersion(result.to);
    // The direction comes from the service's result and not from goesForward(), so the notice
    // agrees with the audit entry.
    const QString text = result.forward
                             ? QString(name + u" is on " + to + u" again. Automatic updates carry on as usual.")
                             : QString(name + u" is back to " + to + u". Automatic updates will skip " +
                                       displayToolVersion(result.from) + u" and take the next newer one.");
    NoticeHost::of(this)->show({.title = text, .severity = NoticeSeverity::Success}, kSwitchBarDuration);
    reload();
}

void ToolBinariesSection::runUpdate() {
    if (switching_ || updating_) return;
    updating_ = true;
    showRows();
    // Carries both outputs back from the runner: the call returns the installed keys but writes
    // its error through a pointer, so that string has to live in the object that travels with the
    // result.
    struct Checked {
        QStringList installed;
        QString failure;
    };
    continueOnThreadOf(
        this,
        resultOnRunner<Checked>(runner_,
                                [&service = service_](std::stop_token) {
                                    Checked checked;
                                    checked.installed = service.checkAndApplyUpdates(&checked.failure);
                                    return checked;
                                }),
        [this](const Checked& checked) {
            updating_ = false;
            QStringList names;
            for (const QString& key : checked.installed) names.append(toolDisplayName(key));
            // A failure text is shown only when nothing was installed. Two installed tools named A
            // and B give "Updated A, B. It takes effect at the next start."
            if (!names.isEmpty()) {
                outcome_->setText(u"Updated " + names.join(u", ") + u". It takes effect at the next start.");
            } else if (!checked.failure.isEmpty()) {
                outcome_->setText(u"Could not check for tool updates: " + checked.failure);
            } else {
                outcome_->setText(QStringLiteral("No newer signed tool version is available."));
            }
            outcome_->show();
            // Also brings the buttons back: `updating_` is cleared above, but the rows are rebuilt
            // only when this answers.
            reload();
        });
}

}  // namespace vlx::tools
