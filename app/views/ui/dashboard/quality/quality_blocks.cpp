/*
 * Turns prepared quality figures into the widgets of the section: headings, tiles, bars, score
 * rows and candidate rows. Percentages and most texts arrive ready in the row structures, so the
 * code here mainly lays them out and formats counts and byte sizes. Both tables draw their bars
 * through one helper, which keeps their scale the same. Clicks are passed on to actions supplied
 * by the caller or made by the drill-down helper.
 */
#include "app/views/ui/dashboard/quality/quality_blocks.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/views/dashboard/dashboard_format.h"
#include "app/views/ui/dashboard/blocks/breakdown_drill_down.h"
#include "app/views/ui/dashboard/blocks/stat_tile.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"
#include "app/views/ui/dashboard/quality/verdict_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Draws a percentage in tenths, so small differences stay visible: 42.57 becomes 425 of 1000, the
// rest being cut off, and anything under 0.1 shows an empty bar. The input should lie between 0
// and 100, because QProgressBar ignores a value outside its range.
QProgressBar* shareBar(double percent) {
    auto* bar = new QProgressBar;
    bar->setRange(0, 1000);
    bar->setValue(int(percent * 10));
    bar->setTextVisible(false);
    bar->setFixedHeight(px(8));
    return bar;
}

// Constructing the layout with its owner installs it there, so the owner must not have a layout
// yet.
QVBoxLayout* columnLayoutOf(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(6));
    return layout;
}

}  // namespace

QWidget* qualityHeading(const QString& text) {
    return toneLabel(text, 14, TextTone::Primary, 600);
}

QWidget* qualityCaption(const QString& text) {
    return toneLabel(text, 12, TextTone::Muted);
}

// The verdicts appear twice, first as tiles with counts and then as a proportional bar, both taken
// from the same analysis. The scores below them come from the context's summary instead.
QWidget* buildQualityAnalysis(const DashboardSectionContext& context, const QualityAnalysis& analysis) {
    auto* block = new QWidget;
    QVBoxLayout* layout = columnLayoutOf(block);
    layout->addWidget(qualityHeading(QStringLiteral("Quality analysis")));
    layout->addWidget(qualityCaption(QStringLiteral("Codec efficiency based on bitrate per pixel")));

    // The tiles are gathered first because the row helper takes them as one list.
    std::vector<dashboard::StatTile*> tiles;
    for (const QualityTile& tile : analysis.tiles) {
        // The tile's title also heads the drill-down, while the verdict's own value does the
        // filtering, so rewording a title does not change which files are listed.
        tiles.push_back(
            new dashboard::StatTile({tile.title, QString::number(tile.count), tile.caption,
                                     breakdownDrillDownAction(context, tile.title, QStringLiteral("qualityVerdict"),
                                                              qualityVerdictValue(tile.verdict))}));
    }
    layout->addWidget(dashboard::statTileRow(tiles));
    if (analysis.notAnalysedLine) layout->addWidget(qualityCaption(*analysis.notAnalysedLine));

    layout->addWidget(qualityHeading(QStringLiteral("Verdict distribution")));
    layout->addWidget(new VerdictBar(analysis.segments));
    layout->addWidget(verdictLegend());

    // Without averages the heading and the long caption go too, since they would explain scores
    // that are not there. By the weights in that caption, an HEVC file with HDR and a height of
    // 1080 scores 20 + 5 + 10.8 = 35.8.
    const AverageByLabel& averages = context.figures.summary.avgQualityByResolution;
    if (!averages.empty()) {
        layout->addWidget(qualityHeading(QStringLiteral("Average quality score by resolution")));
        layout->addWidget(qualityCaption(QStringLiteral(
            "Relative score — higher = better compression efficiency for the resolution. Not a percentage; the bar "
            "normalizes against the highest-scoring resolution in your library. Baseline weights: AV1 +30, HEVC +20, "
            "H.264 +10, HDR +5, plus height / 100.")));
        layout->addWidget(averageScoreBlock(averageScoreRows(averages)));
    }
    return block;
}

QWidget* storageByResolutionBlock(const std::vector<StorageRow>& rows) {
    auto* block = new QWidget;
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    // The bar column takes all the spare width. As the rows share one grid, their bars start and
    // end at the same place and can be compared by eye.
    grid->setColumnStretch(1, 1);
    int line = 0;
    for (const StorageRow& row : rows) {
        grid->addWidget(toneLabel(row.label, 12, TextTone::Primary, 400, nullptr, false), line, 0);
        grid->addWidget(shareBar(row.percent), line, 1);
        grid->addWidget(toneLabel(formatDashboardBytes(row.bytes), 12, TextTone::Secondary, 400, nullptr, false), line,
                        2, Qt::AlignRight);
        grid->addWidget(toneLabel(row.shareText, 12, TextTone::Muted, 400, nullptr, false), line, 3, Qt::AlignRight);
        ++line;
    }
    return block;
}

// Has the same grid as the storage table but three columns: the bar shows the row's percentage,
// while the text beside it gives the score.
QWidget* averageScoreBlock(const std::vector<AverageScoreRow>& rows) {
    auto* block = new QWidget;
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    int line = 0;
    for (const AverageScoreRow& row : rows) {
        grid->addWidget(toneLabel(row.label, 12, TextTone::Primary, 400, nullptr, false), line, 0);
        grid->addWidget(shareBar(row.percent), line, 1);
        QLabel* score = toneLabel(row.scoreText, 12, TextTone::Secondary, 400, nullptr, false);
        score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The tooltip repeats the weights from the caption in the analysis block, so a change to
        // one has to be made in the other.
        score->setToolTip(QStringLiteral(
            "Relative score (AV1 +30, HEVC +20, H.264 +10, HDR +5, height/100). Normalised per library — not a %."));
        grid->addWidget(score, line, 2, Qt::AlignRight);
        ++line;
    }
    return block;
}

// The action must not be empty, because the click calls it without a check and an empty
// std::function throws.
QWidget* transcodeCandidateRow(const TranscodeCandidateRow& row, std::function<void()> onIgnore) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, px(2), 0, px(2));
    auto* text = new QWidget;
    QVBoxLayout* texts = columnLayoutOf(text);
    // Overrides the helper's gap so that the size sits directly under the name.
    texts->setSpacing(0);
    texts->addWidget(toneLabel(row.fileName, 13, TextTone::Primary, 500));
    texts->addWidget(toneLabel(formatDashboardBytes(row.bytes), 12, TextTone::Muted));
    // The text takes the spare width, which lines up the buttons at the right edge.
    layout->addWidget(text, 1);
    QPushButton* ignore = secondaryButton(QStringLiteral("Ignore"));
    QObject::connect(ignore, &QPushButton::clicked, line, [onIgnore = std::move(onIgnore)] { onIgnore(); });
    layout->addWidget(ignore);
    return line;
}

}  // namespace vlx
