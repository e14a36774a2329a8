#include "app/views/ui/dashboard/issues/library_health_section.h"

#include "app/catalog/ui/send_selection_dialog.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/compliance/compliance_figures.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/issues/library_health_figures.h"
#include "app/views/ui/dashboard/blocks/section_heading.h"
#include "app/views/ui/dashboard/compliance/check_runs.h"
#include "app/views/ui/dashboard/compliance/send_to_yard.h"
#include "app/views/ui/dashboard/missing/missing_files_notice.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

HealthTone toneOf(IntegrityTone tone) {
    switch (tone) {
        case IntegrityTone::critical:
            return HealthTone::critical;
        case IntegrityTone::muted:
            return HealthTone::muted;
        case IntegrityTone::success:
            return HealthTone::success;
    }
    return HealthTone::muted;
}

std::function<void()> drillDown(DashboardSectionContext& context, DrillDownRequest request) {
    return [open = context.openDrillDown, request = std::move(request)] {
        if (open) open(request);
    };
}

std::function<void()> cleanupTabOpener(const DashboardServices& services) {
    return [open = services.openUnreadableFiles] {
        if (open) open();
    };
}

void showNothingToRename(QWidget* view, const DashboardServices& services) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(QStringLiteral(
        "These files are missing or will not open, so a rename would not help. Unreadable files shows what the probe "
        "said about each one, and can re-check or delete it."));
    text->setWordWrap(true);
    column->addWidget(text);
    auto* open = new PrimaryButton(QStringLiteral("Open File integrity"));
    column->addWidget(open, 0, Qt::AlignLeft);
    NoticeBar* bar = NoticeHost::of(view)->show(
        NoticeSpec{QStringLiteral("Nothing here can be renamed"), content, NoticeSeverity::Warning, true, true});
    QPointer<NoticeBar> shownBar(bar);
    QObject::connect(open, &QPushButton::clicked, open, [shownBar, go = cleanupTabOpener(services)] {
        closeNoticeBar(shownBar);
        go();
    });
}

void sendFlaggedToSwitchingYard(QWidget* view, const DashboardServices& services, const QStringList& paths) {
    if (paths.isEmpty()) {
        showNothingToRename(view, services);
        return;
    }
    auto* dialog = new SendSelectionDialog(paths, view);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> shown(view);
    const DashboardServices* held = &services;
    QObject::connect(dialog, &QDialog::accepted, view, [dialog, shown, held] {
        const QStringList chosen = dialog->chosenPaths();
        if (shown && !chosen.isEmpty()) queuePathsInSwitchingYard(shown, *held, chosen, queuedFlaggedText);
    });
    dialog->open();
}

QWidget* flaggedRow(DashboardSectionContext& context, const IntegrityFigures& integrity) {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("FlaggedFiles"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    const QColor critical = statusColour(HealthTone::critical, paletteOf(context.view));
    auto* icon = new QLabel;
    icon->setPixmap(glyphPixmap(Glyph::Warning, critical, 16));
    line->addWidget(icon);
    line->addWidget(toneLabel(QStringLiteral("Flagged files"), 13, TextTone::Primary, 600));
    auto* pill = new QLabel(QString::number(integrity.issues));
    pill->setObjectName(QStringLiteral("FlaggedPill"));
    pill->setContentsMargins(8, 1, 8, 1);
    setChipColours(
        pill, [](const AppPalette& palette) { return statusColour(HealthTone::critical, palette); },
        [](const AppPalette& palette) { return withOpacity(statusColour(HealthTone::critical, palette), 0.15); }, 8);
    line->addWidget(pill);
    line->addStretch(1);
    auto* send = secondaryButton(QStringLiteral("Send flagged to Switching Yard"));
    QPointer<QWidget> view(context.view);
    const DashboardServices* services = &context.services;
    QObject::connect(send, &QPushButton::clicked, send,
                     [view, services, episodes = context.figures.episodes, films = context.figures.films] {
                         if (view) sendFlaggedToSwitchingYard(view, *services, flaggedPathsToSend(*episodes, *films));
                     });
    line->addWidget(send);
    auto* open = new PrimaryButton(QStringLiteral("Open File integrity"));
    QObject::connect(open, &QPushButton::clicked, open, cleanupTabOpener(context.services));
    line->addWidget(open);
    column->addLayout(line);
    column->addWidget(toneLabel(flaggedFilesText(integrity.issues), 12, TextTone::Muted));
    return block;
}

QWidget* statTiles(DashboardSectionContext& context, const IntegrityFigures& integrity) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    ScanStatusTileSpec verified{HealthTone::success,
                                Glyph::Check,
                                QStringLiteral("Verified"),
                                QString::number(integrity.verified),
                                QString::number(integrity.totalFiles) + QStringLiteral(" total"),
                                nullptr,
                                drillDown(context, verifiedDrillDown(context.figures)),
                                std::nullopt};
    ScanStatusTileSpec healthy{HealthTone::success,
                               Glyph::Success,
                               QStringLiteral("Healthy"),
                               QString::number(integrity.ok),
                               passRateText(integrity).value_or(QString()) + QStringLiteral("% pass rate"),
                               nullptr,
                               drillDown(context, healthyDrillDown(context.figures)),
                               std::nullopt};
    const bool clean = integrity.issues < 1;
    ScanStatusTileSpec issues{clean ? HealthTone::success : HealthTone::critical,
                              clean ? Glyph::Check : Glyph::Warning,
                              QStringLiteral("Issues"),
                              QString::number(integrity.issues),
                              issuesCaption(integrity),
                              nullptr,
                              clean ? std::function<void()>{} : cleanupTabOpener(context.services),
                              std::nullopt};
    for (ScanStatusTileSpec* spec : {&verified, &healthy, &issues}) line->addWidget(new ScanStatusTile(*spec), 1);
    return row;
}

}  // namespace

QWidget* buildLibraryHealthSection(DashboardSectionContext& context) {
    const IntegrityFigures integrity = integrityFiguresOf(context.figures.summary);
    const std::optional<ComplianceOverview> result = currentComplianceOverview(context);
    const std::optional<double> percent = compliancePercent(result);
    IntegrityRun& integrityRun = integrityRunOf(context);

    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("LibraryHealthSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        new SectionHeading(QStringLiteral("Issues & compliance"), appIcon(QStringLiteral("shield")),
                           QStringLiteral("Naming compliance, file integrity, and location tracking"),
                           {scanHeaderActions(integrityRunSpec(context, QStringLiteral("Run integrity scan")),
                                              integrityRunningLabel(integrityRun.done(), integrityRun.total()))},
                           true));
    column->addWidget(buildMissingFilesNotice(context));

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    ScanStatusTileSpec naming;
    naming.tone = complianceTone(result);
    naming.icon = Glyph::Check;
    naming.title = QStringLiteral("Naming compliance");
    naming.value = percent ? percentOneDecimal(*percent) + QLatin1Char('%') : QStringLiteral("Not checked");
    naming.subtitle = namingTileSubtitle(result);
    if (percent) naming.progress = *percent / 100.0;
    naming.button = scanRunButton(
        complianceRunSpec(context, result ? QStringLiteral("Re-check") : QStringLiteral("Run compliance check")));
    if (result && result->listedDeviations > 0) {
        // The deviating files are gathered when asked for: for a large library
        // that is a set of every path, too much for every drawing, and the
        // list itself may still be on disk.
        naming.onTap = [open = context.openDrillDown, view = QPointer<QWidget>(context.view),
                        services = &context.services, episodes = context.figures.episodes,
                        films = context.figures.films] {
            if (!open || !view) return;
            withComplianceResult(view, *services, [open, episodes, films](const auto& checked) {
                DashboardFigures lists;
                lists.episodes = episodes;
                lists.films = films;
                open(namingDrillDown(*checked, lists));
            });
        };
    }
    tiles->addWidget(new ScanStatusTile(std::move(naming)), 1);

    ScanStatusTileSpec files;
    files.tone = toneOf(integrityTone(integrity));
    files.icon = Glyph::Success;
    files.title = QStringLiteral("File integrity");
    files.value = integrityTileValue(integrity);
    files.subtitle = integrityTileSubtitle(integrity);
    if (integrity.verified >= 1) {
        files.progress = static_cast<double>(integrity.ok) / static_cast<double>(integrity.verified);
        files.onTap = drillDown(context, integrityDrillDown(integrity, context.figures));
    }
    files.button = scanRunButton(integrityRunSpec(
        context, integrity.verified < 1 ? QStringLiteral("Run integrity scan") : QStringLiteral("Re-scan")));
    tiles->addWidget(new ScanStatusTile(std::move(files)), 1);
    column->addLayout(tiles);

    if (integrity.verified >= 1) column->addWidget(statTiles(context, integrity));
    if (const std::optional<QString> note = deviationNote(result)) {
        auto* label = new ElidedLabel(*note, 4);
        label->setObjectName(QStringLiteral("DeviationNote"));
        label->setStyleSheet(
            QStringLiteral("color: %1; font-size: 12px;").arg(paletteOf(context.view).textMutedColor().name()));
        column->addWidget(label);
    }
    if (integrity.issues > 0) column->addWidget(flaggedRow(context, integrity));
    return section;
}

}  // namespace vlx
