/*
 * Builds the naming compliance section from the top down and returns early at each state that has
 * nothing more to show: collapsed, never checked, no deviations, list still being read, list
 * unreadable. The header and tiles need only the overview. The full result is asked for after
 * them, so a collapsed section or one without listed deviations starts no cache read. The buttons
 * and the list at the end all work on the one result fetched in that build.
 */
#include "app/views/ui/dashboard/compliance/compliance_detail_section.h"

#include "app/core/guarded_continuation.h"
#include "app/platform/file_manager.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/compliance/compliance_figures.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/blocks/collapsible_section_header.h"
#include "app/views/ui/dashboard/compliance/check_runs.h"
#include "app/views/ui/dashboard/compliance/compliance_rename_action.h"
#include "app/views/ui/dashboard/compliance/deviation_list.h"
#include "app/views/ui/dashboard/compliance/send_to_yard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace vlx {
namespace {

const QString kComplianceSectionId = QStringLiteral("compliance_detail");

// Opens the file's place in the file manager from a pool thread, because a slow drive would
// otherwise hold up the interface. Success is silent; a failure comes back to the view's thread as
// a notice, unless the view has gone by then.
void openDeviationFolder(QWidget* view, const QString& filePath) {
    QPointer<QWidget> shown(view);
    continueOnThreadOf(view, QtConcurrent::run([filePath] { return platform::revealInFileManager(filePath); }),
                       [shown, filePath](bool revealed) {
                           if (revealed || !shown) return;
                           showClosableNotice(
                               shown, QStringLiteral("Could not open the folder"),
                               filePath + QStringLiteral(" is no longer where the library expects it. A rescan "
                                                         "will update the location."),
                               NoticeSeverity::Warning);
                       });
}

QWidget* allMatchBox(const ComplianceOverview& result, QWidget* view) {
    auto* box = new QFrame;
    // The style sheet below selects by this name, so the background and rounded corners apply to
    // the frame and not to the labels inside it.
    box->setObjectName(QStringLiteral("ComplianceAllMatch"));
    const QColor success = statusColour(HealthTone::success, paletteOf(view));
    box->setStyleSheet(QStringLiteral("#ComplianceAllMatch { background: %1; border-radius: 8px; }")
                           .arg(statusTintCss(HealthTone::success, paletteOf(view), 0.08)));
    auto* line = new QHBoxLayout(box);
    auto* icon = new QLabel;
    icon->setPixmap(glyphPixmap(Glyph::Check, success, 16));
    line->addWidget(icon);
    line->addWidget(toneLabel(QStringLiteral("All ") + QString::number(result.totalFiles) +
                                  QStringLiteral(" files match your naming scheme"),
                              13, TextTone::Primary),
                    1);
    return box;
}

}  // namespace

QWidget* buildComplianceDetailSection(DashboardSectionContext& context) {
    // The overview can be there while the list of files is still on disk, which lets the tiles
    // show their figures without waiting for it.
    const std::optional<ComplianceOverview> result = currentComplianceOverview(context);
    const std::optional<double> percent = compliancePercent(result);
    const ComplianceHealth health = complianceHealth(percent);
    const QString runLabel = result ? QStringLiteral("Re-check") : QStringLiteral("Run compliance check");

    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("ComplianceDetailSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Chosen by the percentage, not by the result, since the text needs a number to print.
    const QString subtitle =
        percent ? percentOneDecimal(*percent) + QStringLiteral("% compliant — ") + complianceHealthText(health)
                : QStringLiteral("Run a check to compare filenames against your naming rules");
    auto* heading = new CollapsibleSectionHeader(
        context, kComplianceSectionId, appIcon(QStringLiteral("rename")), QStringLiteral("Naming compliance"), subtitle,
        std::vector<QWidget*>{scanHeaderActions(complianceRunSpec(context, runLabel), QStringLiteral("Running…"))},
        true);
    column->addWidget(heading);
    // The header has to exist first, as it knows whether the section is collapsed. A collapsed
    // section is the header alone.
    if (heading->collapsed()) return section;

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    ScanStatusTileSpec compliance;
    compliance.tone = complianceTone(result);
    compliance.icon = Glyph::Check;
    compliance.title = QStringLiteral("Compliance");
    compliance.value = percent ? percentOneDecimal(*percent) + QLatin1Char('%') : QStringLiteral("—");
    compliance.subtitle = result ? QString::number(result->compliantFiles) + QStringLiteral(" of ") +
                                       QString::number(result->totalFiles) +
                                       QStringLiteral(" files match your naming rules")
                                 : QStringLiteral("No check run yet");
    // The tile takes a fraction, so 87.5 percent becomes 0.875. Without a percentage the progress
    // stays unset.
    if (percent) compliance.progress = *percent / 100.0;
    // A second control for the same run as the one in the header; both specs read the same
    // ComplianceRun, so they agree on whether it is running.
    compliance.button = scanRunButton(complianceRunSpec(context, runLabel));
    tiles->addWidget(new ScanStatusTile(std::move(compliance)), 1);

    ScanStatusTileSpec deviations;
    deviations.icon = Glyph::Warning;
    deviations.title = QStringLiteral("Deviations");
    deviations.value = result ? QString::number(result->deviatingFiles) : QStringLiteral("—");
    deviations.subtitle = result ? deviationsSubtitle(result->deviatingFiles) : QString();
    // The missing result is tested first, so the count is read only when there is one. A count of
    // 0 gives the success tone, and 1 or more gives the warning tone.
    deviations.tone = !result || result->deviatingFiles < 1 ? HealthTone::success : HealthTone::warning;
    tiles->addWidget(new ScanStatusTile(std::move(deviations)), 1);
    column->addLayout(tiles);

    // Everything below reads the result directly, so this return must stay ahead of it.
    if (!result) return section;
    // Tested before complianceResultForList, which could otherwise start reading the cache for a
    // list with nothing in it.
    if (result->listedDeviations == 0) {
        column->addWidget(allMatchBox(*result, context.view));
        return section;
    }
    // The first call may start the cache read and return reading. This build then ends with a line
    // of text, and the redraw after the read builds the section anew with the list or the
    // unreadable text.
    const ComplianceList list = complianceResultForList(context);
    if (list.status == ComplianceListStatus::reading) {
        column->addWidget(toneLabel(QStringLiteral("Reading the list of deviations…"), 13, TextTone::Muted));
        return section;
    }
    if (list.status == ComplianceListStatus::unreadable) {
        column->addWidget(
            toneLabel(QStringLiteral("The saved list of deviations could not be read. Re-check to list the files."), 13,
                      TextTone::Muted));
        return section;
    }
    // The handlers and the list below share this pointer, so it stays alive as long as they do. If
    // a new check replaces the shared result meanwhile, a click still acts on the files listed on
    // screen.
    const std::shared_ptr<const ComplianceResult> listed = list.result;

    QPointer<QWidget> view(context.view);
    // Handlers keep this plain pointer, so the services must outlive the buttons. The view is held
    // by a QPointer instead and checked on every click.
    const DashboardServices* services = &context.services;
    auto* sendAll = secondaryButton(QStringLiteral("Send all to Switching Yard"));
    sendAll->setIcon(glyphIcon(Glyph::ArrowRight, paletteOf(context.view).textPrimaryColor(), 14));
    QObject::connect(sendAll, &QPushButton::clicked, sendAll, [view, services, listed] {
        if (view) sendAllDeviationsToSwitchingYard(view, *services, listed);
    });
    OfferedAction::backedBy(services->processPaths).applyTo(*sendAll, QString());
    auto* actionsRow = new QHBoxLayout;
    actionsRow->addWidget(sendAll);
    auto* rename = secondaryButton(QStringLiteral("Rename"));
    // The rename reports its progress through a callback that can arrive after a redraw has
    // deleted this button, hence the guarded pointer.
    QPointer<QPushButton> button(rename);
    QObject::connect(rename, &QPushButton::clicked, rename, [view, services, listed, button] {
        if (!view) return;
        // The findings are taken from the listed result at the moment of the click. The callback
        // disables the button while the rename runs and enables it again when it ends.
        runComplianceRename(view, *services, complianceFindingsOf(*listed), [button](bool running) {
            if (button) button->setEnabled(!running);
        });
    });
    OfferedAction::backedByAll(services->renameComplianceFindings, services->runInBackground)
        .applyTo(*rename, QStringLiteral("Rename every listed file now, without visiting the Switching Yard"));
    actionsRow->addWidget(rename);
    actionsRow->addStretch(1);
    column->addLayout(actionsRow);

    column->addWidget(toneLabel(QStringLiteral("Deviations — current name vs expected"), 14, TextTone::Primary, 600));
    // The list hands each action the deviation it was used on, so one pair of handlers serves all
    // rows. Copying uses the expected name, while opening the folder uses the present path,
    // because that is where the file is now.
    DeviationList::Actions actions;
    actions.copyExpectedName = [view](const NamingDeviation& deviation) {
        if (view) copyToClipboardWithNotice(view, deviation.expectedFileName, QStringLiteral("expected name"));
    };
    actions.openFolder = [view](const NamingDeviation& deviation) {
        if (view) openDeviationFolder(view, deviation.filePath);
    };
    column->addWidget(new DeviationList(listed, std::move(actions)));
    return section;
}

}  // namespace vlx
