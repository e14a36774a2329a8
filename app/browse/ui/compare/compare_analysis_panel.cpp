/*
 * Shows the measurements of an analysis run as four tabs in a rounded box that scrolls when its
 * content is too high. The constructor builds the parts that stay: tab buttons, refresh button,
 * progress ring and scroll area. A tab click and the run's changed signal both end in redraw,
 * which builds the selected page anew from run_.analysis() and puts it in the scroll area. The
 * buttons that start a run call the run directly, so results come back only through that signal.
 * The state kept here between redraws is the selected tab's key.
 */
#include "app/browse/ui/compare/compare_analysis_panel.h"

#include "app/browse/compare/compare_analysis_run.h"
#include "app/browse/compare/compare_summary.h"
#include "app/browse/compare/compare_tab_rows.h"
#include "app/browse/compare/compare_texts.h"
#include "app/browse/compare/player_file.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace vlx {

namespace {

using ColourOf = std::function<QColor(const AppPalette&)>;

struct TabDefinition {
    const char* key;
    const char* label;
};
// The order here is the order of the buttons. A key is part of the button's object name and is
// what redraw compares with selectedTab_, so a new tab needs an entry here and a branch in redraw.
constexpr TabDefinition kTabs[] = {{"summary", "Summary"}, {"video", "Video"}, {"audio", "Audio"}, {"pixel", "Pixel"}};

QColor successGreen(const AppPalette& palette) {
    return palette.positiveTintColor();
}

QColor dangerRed(const AppPalette& palette) {
    return palette.dangerTextColor();
}

QColor verdictColour(const AppPalette& palette, QualityVerdict verdict) {
    switch (verdict) {
        case QualityVerdict::good:
            return palette.positiveTintColor();
        case QualityVerdict::overCompressed:
            return palette.dangerTextColor();
        case QualityVerdict::largerThanNeeded:
            return palette.cautionIconColor();
        case QualityVerdict::unknown:
            // Leaves the switch for the muted colour below, so an unknown verdict looks neither
            // good nor bad.
            break;
    }
    return palette.textMutedColor();
}

// A label in a colour of the theme, kept in step with it.
QLabel* colouredLabel(const QString& text, double size, int weight, ColourOf colourOf, const QString& name = {}) {
    QLabel* label = plainLabel(text);
    label->setWordWrap(true);
    if (!name.isEmpty()) label->setObjectName(name);
    // The colour comes as a function rather than a fixed QColor, so each restyle looks it up in
    // the palette of that moment. The function is moved into the hook's lambda, which outlives
    // this call.
    new RestyleHook(label, [label, size, weight, colourOf = std::move(colourOf)] {
        label->setFont(fontOfSize(size, weight));
        setTextColour(label, colourOf(paletteOf(label)));
    });
    return label;
}

QLabel* namedLabel(const QString& text, double size, int weight, const QString& name) {
    QLabel* label = toneLabel(text, size, TextTone::Primary, weight);
    label->setObjectName(name);
    return label;
}

// A tab's column: its widgets top to bottom, then free space.
struct TabColumn {
    // Created without a parent; the page belongs to nobody until redraw hands it to the scroll
    // area.
    QWidget* widget = new QWidget;
    QVBoxLayout* layout = new QVBoxLayout(widget);

    TabColumn() {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    void add(QWidget* child, int spaceAbove = 0) {
        if (spaceAbove > 0) layout->addSpacing(spaceAbove);
        layout->addWidget(child);
    }
    QWidget* done() {
        // The stretch takes the height left over, so a short page keeps its rows together at the
        // top. It has to come last, after every add.
        layout->addStretch(1);
        return widget;
    }
};

// Rows of label, A, B and a tick, for the Video, Audio and Pixel tabs.
// `tab` names the cells: "compare<tab>_<label>_a", "…_b", "…_mark".
QWidget* detailGrid(const QString& tab, const std::vector<CompareDetailRow>& rows, int labelWidth, int markWidth,
                    bool sidePrefixes) {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(4);
    // Columns 0 and 3 have minimum widths for the label and the tick, while A and B share the rest
    // equally, so their values stay in line from row to row.
    layout->setColumnMinimumWidth(0, labelWidth);
    layout->setColumnMinimumWidth(3, markWidth);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);
    int line = 0;
    for (const CompareDetailRow& row : rows) {
        const QString name = QStringLiteral("compare") + tab + QLatin1Char('_') + row.label;
        layout->addWidget(toneLabel(row.label + QLatin1Char(':'), 10, TextTone::Secondary, 500), line, 0);
        layout->addWidget(namedLabel((sidePrefixes ? QStringLiteral("A: ") : QString()) + row.textA, 10, 400,
                                     name + QStringLiteral("_a")),
                          line, 1);
        layout->addWidget(namedLabel((sidePrefixes ? QStringLiteral("B: ") : QString()) + row.textB, 10, 400,
                                     name + QStringLiteral("_b")),
                          line, 2);
        // A row that does not match still gets a label, with empty text, so every row has a
        // "_mark" cell that can be found by name.
        layout->addWidget(colouredLabel(row.matches ? QStringLiteral("✓") : QString(), 10, 400, successGreen,
                                        name + QStringLiteral("_mark")),
                          line, 3);
        ++line;
    }
    return grid;
}

QString winnerMark(CompareWinner winner) {
    if (winner == CompareWinner::a) return QStringLiteral("A ✓");
    if (winner == CompareWinner::b) return QStringLiteral("B ✓");
    // With no winner the cell stays empty.
    return {};
}

}  // namespace

CompareAnalysisPanel::CompareAnalysisPanel(CompareAnalysisRun& run, PlayerFile& fileA, PlayerFile& fileB,
                                           QWidget* parent)
    : QWidget(parent), run_(run), fileA_(fileA), fileB_(fileB) {
    setObjectName(QStringLiteral("compareAnalysisPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 0);
    box_ = new PaintedPanel(this);
    box_->setRadius(4);
    // The box stops growing at this height; a longer page scrolls inside content_ instead of
    // pushing the rest of the dialog away.
    box_->setMaximumHeight(280);
    new RestyleHook(box_, [this] { box_->setFill(paletteOf(box_).surfaceVariantColor()); });
    outer->addWidget(box_);

    auto* boxLayout = new QVBoxLayout(box_);
    boxLayout->setContentsMargins(12, 12, 12, 12);
    boxLayout->setSpacing(0);
    tabRow_ = new QHBoxLayout;
    tabRow_->setSpacing(4);
    for (const TabDefinition& tab : kTabs) {
        auto* button = new QPushButton(QLatin1String(tab.label), box_);
        // redraw finds the button again by this name, so the prefix must be the same in both
        // places.
        button->setObjectName(QStringLiteral("compareTab_") + QLatin1String(tab.key));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        // The key is a view of a string literal from kTabs, which lives as long as the program, so
        // the lambda may hold it without a copy.
        connect(button, &QPushButton::clicked, this, [this, key = QLatin1String(tab.key)] { selectTab(key); });
        tabRow_->addWidget(button);
    }
    // Pushes the refresh button and the ring to the right end, away from the tabs.
    tabRow_->addStretch(1);
    refresh_ = secondaryButton(QStringLiteral("Refresh"), box_);
    refresh_->setObjectName(QStringLiteral("compareRefreshButton"));
    connect(refresh_, &QPushButton::clicked, &run_, &CompareAnalysisRun::run);
    tabRow_->addWidget(refresh_);
    busyRing_ = new ProgressRing(18, 2, box_);
    busyRing_->setObjectName(QStringLiteral("compareBusyRing"));
    tabRow_->addWidget(busyRing_);
    boxLayout->addLayout(tabRow_);
    boxLayout->addSpacing(8);

    content_ = new QScrollArea(box_);
    content_->setObjectName(QStringLiteral("compareTabContent"));
    // The page takes the width of the view, so labels wrap within it; this matters because the
    // horizontal scroll bar is switched off.
    content_->setWidgetResizable(true);
    content_->setFrameShape(QFrame::NoFrame);
    content_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area, its viewport and the page are made transparent so that the fill of box_
    // shows through them.
    content_->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    boxLayout->addWidget(content_, 1);

    connect(&run_, &CompareAnalysisRun::changed, this, &CompareAnalysisPanel::redraw);
    // Fills the panel at once with what the run already holds, as the signal reports only later
    // changes.
    redraw();
}

void CompareAnalysisPanel::selectTab(const QString& key) {
    // The key is not checked: one that is not in kTabs leaves every tab button unchecked and shows
    // the summary page.
    selectedTab_ = key;
    redraw();
}

// The pages copy their values into labels as plain text and do not follow the run, so any change
// means building the selected page again.
void CompareAnalysisPanel::redraw() {
    // A checkable button flips its own state on a click, so clicking the selected tab would
    // uncheck it. Setting all four from selectedTab_ puts that right and unchecks the tab left
    // behind.
    for (const TabDefinition& tab : kTabs) {
        if (auto* button = box_->findChild<QPushButton*>(QStringLiteral("compareTab_") + QLatin1String(tab.key)))
            button->setChecked(selectedTab_ == QLatin1String(tab.key));
    }
    const bool busy = run_.analysis().busy;
    // The button and the ring take turns in the same place, so a second run cannot be started from
    // here while one is going.
    refresh_->setVisible(!busy);
    busyRing_->setVisible(busy);
    QWidget* tab = selectedTab_ == QLatin1String("video")   ? videoTab()
                   : selectedTab_ == QLatin1String("audio") ? audioTab()
                   : selectedTab_ == QLatin1String("pixel") ? pixelTab()
                                                            : summaryTab();
    tab->setObjectName(QStringLiteral("compareTabPage_") + selectedTab_);
    // The scroll area takes ownership of the new page and deletes the previous one, so no pointer
    // to a page or its labels may be kept across a redraw.
    content_->setWidget(tab);
}

QWidget* CompareAnalysisPanel::summaryTab() {
    const CompareAnalysis& analysis = run_.analysis();
    TabColumn column;
    // The prompt appears only while neither side has video data; one measured side is enough for
    // the cards and the table.
    if (analysis.videoA.isEmpty() && analysis.videoB.isEmpty()) {
        column.add(toneLabel(QStringLiteral("Run analysis to compare files and get quality verdict."), 11,
                             TextTone::Secondary));
        auto* start = new PrimaryButton(QStringLiteral("Run analysis"));
        start->setObjectName(QStringLiteral("compareRunAnalysisButton"));
        connect(start, &QPushButton::clicked, &run_, &CompareAnalysisRun::run);
        auto* startRow = new QWidget;
        auto* startLayout = new QHBoxLayout(startRow);
        startLayout->setContentsMargins(0, 0, 0, 0);
        startLayout->addWidget(start);
        startLayout->addStretch(1);
        column.add(startRow, 8);
        return column.done();
    }

    auto* cards = new QWidget;
    auto* cardsLayout = new QHBoxLayout(cards);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsLayout->setSpacing(8);
    // The letter serves both as the card's title and as the end of its object names, such as
    // compareQualityCardA.
    const std::pair<QString, QualityLine> sides[] = {
        {QStringLiteral("A"), qualityLineFor(analysis.videoA, analysis.formatA)},
        {QStringLiteral("B"), qualityLineFor(analysis.videoB, analysis.formatB)}};
    for (const auto& [side, line] : sides) {
        auto* card = new PaintedPanel;
        card->setObjectName(QStringLiteral("compareQualityCard") + side);
        card->setRadius(4);
        // The hooks run long after `sides` is gone, so they get a copy of the verdict instead of a
        // reference to the line.
        const QualityVerdict verdict = line.verdict;
        new RestyleHook(card, [card, verdict] {
            QColor fill = verdictColour(paletteOf(card), verdict);
            // An alpha of 40 out of 255 leaves about 16 percent of the verdict's colour, a light
            // tint behind the quality line, which uses the same colour at full strength.
            fill.setAlpha(40);
            card->setFill(fill);
        });
        auto* cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(8, 6, 8, 6);
        cardLayout->setSpacing(2);
        cardLayout->addWidget(toneLabel(side + QStringLiteral(" — Quality"), 10, TextTone::Primary, 700));
        cardLayout->addWidget(colouredLabel(
            line.text, 11, 500, [verdict](const AppPalette& palette) { return verdictColour(palette, verdict); },
            QStringLiteral("compareQualityLine") + side));
        cardsLayout->addWidget(card, 1);
    }
    column.add(cards);

    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("compareSummaryTable"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(0, 110);
    grid->setColumnMinimumWidth(3, 50);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    int line = 0;
    for (const ComparisonRow& row : summaryRows(analysis, fileA_, fileB_)) {
        const QString name = QStringLiteral("compareSummary_") + row.label;
        // The lambda borrows the row and its name by reference, which holds because it is called
        // only within the same pass of the loop.
        const auto sideLabel = [&](const QString& text, CompareWinner side, const QString& suffix) {
            // Only the winning side turns green. If B wins, its text is green, A's stays in the
            // primary tone and the mark reads "B ✓"; with no winner both stay plain.
            if (row.winner == side) return colouredLabel(text, 10, 400, successGreen, name + suffix);
            return namedLabel(text, 10, 400, name + suffix);
        };
        grid->addWidget(toneLabel(row.label + QLatin1Char(':'), 10, TextTone::Secondary, 500), line, 0);
        grid->addWidget(sideLabel(row.textA, CompareWinner::a, QStringLiteral("_a")), line, 1);
        grid->addWidget(sideLabel(row.textB, CompareWinner::b, QStringLiteral("_b")), line, 2);
        grid->addWidget(colouredLabel(winnerMark(row.winner), 9, 400, successGreen, name + QStringLiteral("_mark")),
                        line, 3);
        ++line;
    }
    column.add(table, 8);
    return column.done();
}

QWidget* CompareAnalysisPanel::videoTab() {
    const CompareAnalysis& analysis = run_.analysis();
    TabColumn column;
    // As on the summary page, one side with data is enough to go on to the table.
    if (analysis.videoA.isEmpty() && analysis.videoB.isEmpty()) {
        column.add(toneLabel(QStringLiteral("Run analysis to load video codec info."), 11, TextTone::Secondary));
        return column.done();
    }
    auto* header = new QWidget;
    auto* headerLayout = new QGridLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 4);
    headerLayout->setHorizontalSpacing(8);
    // The widths 130 and 16, the spacing of 8 and the column stretches repeat those of the
    // detailGrid call below, so each path stands above its own column. Change them together.
    headerLayout->setColumnMinimumWidth(0, 130);
    headerLayout->setColumnMinimumWidth(3, 16);
    headerLayout->setColumnStretch(1, 1);
    headerLayout->setColumnStretch(2, 1);
    QLabel* pathA =
        namedLabel(QStringLiteral("A: ") + shortPathText(fileA_.path()), 10, 700, QStringLiteral("compareVideoPathA"));
    QLabel* pathB =
        namedLabel(QStringLiteral("B: ") + shortPathText(fileB_.path()), 10, 700, QStringLiteral("compareVideoPathB"));
    // Each path keeps to a single line, so the header stays one line high.
    pathA->setWordWrap(false);
    pathB->setWordWrap(false);
    headerLayout->addWidget(pathA, 0, 1);
    headerLayout->addWidget(pathB, 0, 2);
    column.add(header);
    column.add(divider());
    column.add(detailGrid(QStringLiteral("Video"), videoDetailRows(analysis), 130, 16, false), 4);
    return column.done();
}

QWidget* CompareAnalysisPanel::audioTab() {
    const CompareAnalysis& analysis = run_.analysis();
    TabColumn column;
    // A message takes the place of the whole table: the page ends after it and the optional
    // detail.
    if (!analysis.audioMessage.isEmpty()) {
        column.add(toneLabel(QStringLiteral("Compare audio codec and format (A vs B)."), 10, TextTone::Secondary));
        column.add(colouredLabel(analysis.audioMessage, 11, 400, dangerRed, QStringLiteral("compareAudioMessage")), 6);
        // The detail may be absent even when there is a message, so it is tested before it is
        // dereferenced.
        if (analysis.audioDetail) {
            auto* detail = new ErrorDetailsRow(*analysis.audioDetail, 11, 6);
            detail->setObjectName(QStringLiteral("compareAudioDetail"));
            column.add(detail, 4);
        }
        return column.done();
    }
    column.add(toneLabel(QStringLiteral("Compare audio codec and format. A = left video, B = right video."), 10,
                         TextTone::Secondary));
    column.add(detailGrid(QStringLiteral("Audio"), audioDetailRows(analysis), 90, 16, true), 6);
    // The notes follow only when neither side has audio data; if one side has some, the table
    // stands alone.
    if (analysis.audioA.isEmpty() && analysis.audioB.isEmpty()) {
        column.add(
            namedLabel(QStringLiteral("A: ") + analysis.audioNoteA, 10, 400, QStringLiteral("compareAudioNoteA")), 6);
        column.add(
            namedLabel(QStringLiteral("B: ") + analysis.audioNoteB, 10, 400, QStringLiteral("compareAudioNoteB")), 2);
    }
    return column.done();
}

QWidget* CompareAnalysisPanel::pixelTab() {
    const CompareAnalysis& analysis = run_.analysis();
    TabColumn column;
    column.add(
        toneLabel(QStringLiteral(
                      "From current frame at playhead. Use to compare encoding and color grade (A = left, B = right)."),
                  10, TextTone::Secondary));
    // The two summary lines replace the table when A has a summary but no pixel values. In every
    // other case control goes on to the table.
    if (analysis.pixelsA.isEmpty() && !analysis.pixelSummaryA.isEmpty()) {
        column.add(
            namedLabel(QStringLiteral("A: ") + analysis.pixelSummaryA, 10, 400, QStringLiteral("comparePixelSummaryA")),
            6);
        column.add(
            namedLabel(QStringLiteral("B: ") + analysis.pixelSummaryB, 10, 400, QStringLiteral("comparePixelSummaryB")),
            2);
        return column.done();
    }
    column.add(detailGrid(QStringLiteral("Pixel"), pixelDetailRows(analysis), 120, 16, true), 6);
    return column.done();
}

}  // namespace vlx
