/*
 * Groups the episode and film lists by the current settings and draws the resulting rows as bars
 * or a ring, with a legend in the same colours. A changed control goes through changeSetting to
 * redrawChart, which works out the rows again and ends by redrawing the legend from them. The
 * header depends on the saved views and on which one is current, so it has its own redraw. Store
 * calls run in the background and answer with a list of views, which takeViews puts in place. The
 * widgets must be built before any redraw, since the redraws use their pointers unchecked.
 */
#include "app/views/ui/dashboard/explorer/library_explorer_card.h"

#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/notices.h"
#include "app/views/ui/dashboard/charts/category_bar_chart.h"
#include "app/views/ui/dashboard/explorer/explorer_name_dialog.h"
#include "app/views/ui/dashboard/timeline/dashboard_chart.h"

#include <QChart>
#include <QChartView>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

constexpr int kChartHeight = 280;

QList<ComboOption> optionsOf(const std::vector<ExplorerChoice>& choices) {
    QList<ComboOption> options;
    for (const ExplorerChoice& choice : choices) options << comboOption(choice.value, choice.label);
    return options;
}

// The control may come without a parent: adding it to the layout makes the box its parent, and the
// box then deletes it.
QWidget* labelled(const QString& caption, QWidget* control) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(toneLabel(caption, 11, TextTone::Secondary, 600, box, false));
    layout->addWidget(control);
    return box;
}

// Bars, ring slices and legend squares take their colour from here by row index, which is what
// ties a legend line to its shape. Row 0 has the same colour in both kinds of chart.
QColor colourOfRow(int row) {
    return QColor::fromRgb(explorerColourOf(row));
}

QToolButton* viewIconButton(const QString& icon, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(appIcon(icon));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// Builds the widgets first, then starts loading the saved views and draws the card with what it
// has. Until the lists and views come in, the header hides the drop-down and the rename and delete
// buttons, and the chart works from two empty lists.
LibraryExplorerCard::LibraryExplorerCard(std::shared_ptr<ExplorerViewsStore> store, BackgroundRunner runInBackground,
                                         QWidget* parent)
    : QWidget(parent), store_(std::move(store)), calls_(this, std::move(runInBackground)) {
    setObjectName(QStringLiteral("libraryExplorerCard"));
    buildControls();
    // The background task holds its own share of the store and does not touch the card, so the
    // store stays alive while the task runs. The answer passes current_ back unchanged, because
    // loading the list does not pick a view.
    calls_.run<std::vector<ExplorerView>>([store = store_](std::stop_token) { return store->loadViews(); },
                                          [this](const std::vector<ExplorerView>& views) { takeViews(views, current_); });
    redrawHeader();
    redrawChart();
}

// Creates the widgets that the redraw methods fill later. The drop-down of saved views is missing
// here because redrawHeader makes it.
void LibraryExplorerCard::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->addWidget(toneLabel(QStringLiteral("Library Explorer"), 16, TextTone::Primary, 600, this, false));
    header->addStretch();
    headerTrailing_ = new QWidget(this);
    auto* trailing = new QHBoxLayout(headerTrailing_);
    trailing->setContentsMargins(0, 0, 0, 0);
    saveButton_ = secondaryButton(QStringLiteral("Save view"), headerTrailing_);
    connect(saveButton_, &QPushButton::clicked, this, &LibraryExplorerCard::saveView);
    trailing->addWidget(saveButton_);
    renameButton_ = viewIconButton(QStringLiteral("rename"), QStringLiteral("Rename this view"), headerTrailing_);
    connect(renameButton_, &QToolButton::clicked, this, &LibraryExplorerCard::renameView);
    trailing->addWidget(renameButton_);
    deleteButton_ = viewIconButton(QStringLiteral("trash"), QStringLiteral("Delete this view"), headerTrailing_);
    connect(deleteButton_, &QToolButton::clicked, this, &LibraryExplorerCard::deleteView);
    trailing->addWidget(deleteButton_);
    total_ = toneLabel({}, 12, TextTone::Muted, 400, headerTrailing_, false);
    total_->setObjectName(QStringLiteral("explorerTotal"));
    trailing->addWidget(total_);
    header->addWidget(headerTrailing_);
    layout->addLayout(header);

    auto* controls = new QWidget;
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    // Makes the handler for one drop-down out of a pointer to the settings field it edits, so the
    // four boxes share changeSetting. For example, choosing a metric writes settings_.metric and
    // leaves the other fields alone.
    auto choose = [this](QString ExplorerSettings::*field) {
        return [this, field](const QString& value) { changeSetting(field, value); };
    };
    groupBox_ = comboBox(settings_.groupBy, optionsOf(explorerGroupChoices()), choose(&ExplorerSettings::groupBy));
    metricBox_ = comboBox(settings_.metric, optionsOf(explorerMetricChoices()), choose(&ExplorerSettings::metric));
    chartBox_ = comboBox(settings_.chartType, optionsOf(explorerChartChoices()), choose(&ExplorerSettings::chartType));
    contentBox_ = comboBox(settings_.contentFilter, optionsOf(explorerContentChoices()),
                           choose(&ExplorerSettings::contentFilter));
    groupBox_->setObjectName(QStringLiteral("explorerGroupBy"));
    metricBox_->setObjectName(QStringLiteral("explorerMetric"));
    chartBox_->setObjectName(QStringLiteral("explorerChart"));
    contentBox_->setObjectName(QStringLiteral("explorerContent"));
    filter_ = new QLineEdit;
    filter_->setObjectName(QStringLiteral("explorerFilter"));
    filter_->setPlaceholderText(QStringLiteral("Name contains..."));
    // textEdited is sent for the user's typing but not for setText. When showControlsOf fills the
    // box from a saved view, the text therefore does not come back as a change that would clear
    // the current view.
    connect(filter_, &QLineEdit::textEdited, this,
            [this](const QString& text) { changeSetting(&ExplorerSettings::searchQuery, text); });
    row->addWidget(labelled(QStringLiteral("Group by"), groupBox_));
    row->addWidget(labelled(QStringLiteral("Metric"), metricBox_));
    row->addWidget(labelled(QStringLiteral("Chart"), chartBox_));
    row->addWidget(labelled(QStringLiteral("Content"), contentBox_));
    row->addWidget(labelled(QStringLiteral("Filter"), filter_));
    row->addStretch();
    // In a narrow window the row of controls scrolls sideways. Vertical scrolling is off, so the
    // height is fixed from the row's own size hint to keep captions and controls in sight.
    auto* sideways = new QScrollArea;
    sideways->setWidget(controls);
    sideways->setWidgetResizable(true);
    sideways->setFrameShape(QFrame::NoFrame);
    sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideways->setFixedHeight(controls->sizeHint().height() + 14);
    layout->addWidget(sideways);

    // One page is shown at a time: the message, the bars or the ring. The fixed height keeps the
    // legend below from jumping when redrawChart changes the page.
    chartArea_ = new QStackedWidget;
    chartArea_->setFixedHeight(kChartHeight);
    noData_ = toneLabel(QStringLiteral("No data for this selection"), 13, TextTone::Muted, 400, nullptr, false);
    noData_->setAlignment(Qt::AlignCenter);
    bars_ = new CategoryBarChart;
    bars_->setAnimated(false);
    ring_ = dashboardChartView(kChartHeight);
    chartArea_->addWidget(noData_);
    chartArea_->addWidget(bars_);
    chartArea_->addWidget(ring_);
    layout->addWidget(chartArea_);

    legend_ = new QWidget;
    legend_->setObjectName(QStringLiteral("explorerLegend"));
    legendRows_ = new QGridLayout(legend_);
    legendRows_->setContentsMargins(0, 0, 0, 0);
    // The name column takes the spare width, which pushes the figures to the right edge.
    legendRows_->setColumnStretch(1, 1);
    layout->addWidget(legend_);
}

// Compares the pointers, not the contents: handing over the same two lists again costs nothing,
// while a new list with equal contents is drawn again. A null list is replaced by an empty one,
// because redrawChart dereferences both without a check.
void LibraryExplorerCard::setRows(EpisodeRows episodes, FilmRows films) {
    if (episodes == episodes_ && films == films_) return;
    episodes_ = episodes ? std::move(episodes) : std::make_shared<const std::vector<DashboardEpisode>>();
    films_ = films ? std::move(films) : std::make_shared<const std::vector<DashboardFilm>>();
    redrawChart();
}

// Handles an edit from a control. Choosing the value already set does nothing, so it does not
// detach the card from its saved view. A real change clears current_, as the settings no longer
// match the stored view; the stored view itself is not altered. Setting the old value again does
// not make the view current again.
void LibraryExplorerCard::changeSetting(QString ExplorerSettings::*field, const QString& value) {
    if (settings_.*field == value) return;
    settings_.*field = value;
    if (current_) {
        current_.reset();
        redrawHeader();
    }
    redrawChart();
}

// Needs the exact name as it stands in views_; an unknown name leaves settings, controls and chart
// as they were.
void LibraryExplorerCard::pickView(const QString& name) {
    const auto found = std::find_if(views_.begin(), views_.end(),
                                    [&name](const ExplorerView& view) { return view.name == name; });
    if (found == views_.end()) return;
    // The settings go in before the controls are updated. A control that reported its new value
    // back would then meet the equality check in changeSetting and leave current_ alone.
    settings_ = found->settings;
    current_ = found->name;
    showControlsOf(settings_);
    redrawHeader();
    redrawChart();
}

// Brings the controls into line with settings that did not come from them. It does not draw the
// chart; pickView does that afterwards.
void LibraryExplorerCard::showControlsOf(const ExplorerSettings& settings) {
    groupBox_->setValue(settings.groupBy);
    metricBox_->setValue(settings.metric);
    chartBox_->setValue(settings.chartType);
    contentBox_->setValue(settings.contentFilter);
    filter_->setText(settings.searchQuery);
}

// The box starts with the current view's name, so confirming it unchanged saves under that name
// again. The name is trimmed first: "  Films " becomes "Films", and a name of spaces alone ends
// the save without a message.
void LibraryExplorerCard::saveView() {
    ExplorerNameDialog dialog(QStringLiteral("Save this view"), QStringLiteral("Save"), current_.value_or(QString()),
                              this);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString name = dialog.name().trimmed();
    if (name.isEmpty()) return;
    // A copy of the settings as they are now goes to the task, so changes made on the card while
    // it runs do not reach the stored view.
    const ExplorerView view{name, settings_};
    calls_.run<std::vector<ExplorerView>>(
        [store = store_, view](std::stop_token) { return store->saveView(view); },
        [this, name](const std::vector<ExplorerView>& views) {
            // The answer is a list of views rather than a yes or no, so success is read from it:
            // if no view bears the name, the save was turned down. In that case views_ and
            // current_ stay as they were.
            const bool kept = std::any_of(views.begin(), views.end(), [&name](const ExplorerView& view) {
                return sameExplorerViewName(view.name, name);
            });
            if (!kept) {
                showClosableNotice(this, QStringLiteral("View not saved"),
                                   QStringLiteral("You have 100 saved views. Delete one to save another."),
                                   NoticeSeverity::Warning);
                return;
            }
            takeViews(views, name);
        });
}

// Works on the current view and does nothing without one. The old name is copied into the task,
// which therefore does not depend on current_ while it runs. The settings are untouched, so the
// answer redraws the header but not the chart.
void LibraryExplorerCard::renameView() {
    if (!current_) return;
    ExplorerNameDialog dialog(QStringLiteral("Rename view"), QStringLiteral("Rename"), *current_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString name = dialog.name().trimmed();
    if (name.isEmpty()) return;
    calls_.run<std::vector<ExplorerView>>(
        [store = store_, from = *current_, name](std::stop_token) { return store->renameView(from, name); },
        [this, name](const std::vector<ExplorerView>& views) { takeViews(views, name); });
}

// Removes the current view after a question. The answer clears current_, which hides the rename
// and delete buttons, while settings_ and the chart stay.
void LibraryExplorerCard::deleteView() {
    if (!current_) return;
    const QString name = *current_;
    if (!askToConfirm(this, QStringLiteral("Delete this view?"),
                      u'"' + name + u"\" is removed from the list. The chart itself stays as it is on screen.",
                      QStringLiteral("Cancel"), QStringLiteral("Delete")))
        return;
    calls_.run<std::vector<ExplorerView>>(
        [store = store_, name](std::stop_token) { return store->deleteView(name); },
        [this](const std::vector<ExplorerView>& views) { takeViews(views, std::nullopt); });
}

// The common end of load, save, rename and delete. Both arguments are taken by value, so the
// constructor's callback can pass current_ itself. The two fields are set before redrawHeader
// reads them, and the signal goes last so that listeners find the new list and header in place.
void LibraryExplorerCard::takeViews(std::vector<ExplorerView> views, std::optional<QString> current) {
    views_ = std::move(views);
    current_ = std::move(current);
    redrawHeader();
    Q_EMIT viewsChanged();
}

// Rebuilds the drop-down and sets the buttons from views_ and current_, so it must run after
// either one changes.
void LibraryExplorerCard::redrawHeader() {
    QList<ComboOption> names;
    for (const ExplorerView& view : views_) names << comboOption(view.name, view.name);
    // The list of names is fixed in a drop-down, so a changed list makes a new one.
    if (viewsBox_ != nullptr) {
        // Picking a name runs pickView from this very box's handler and leads here, so deleting
        // the box at once would destroy it in the middle of its own call. deleteLater waits for
        // the event loop, and hiding it meanwhile keeps two boxes from showing side by side.
        viewsBox_->hide();
        viewsBox_->deleteLater();
    }
    viewsBox_ = new AppComboBox({current_, names, [this](const QString& name) { pickView(name); },
                                 VlxComboWidth::Standard, QStringLiteral("Saved views")},
                                headerTrailing_);
    viewsBox_->setObjectName(QStringLiteral("explorerSavedViews"));
    // Index 0 puts the new box back in front of "Save view". The cast holds because buildControls
    // gives this widget a QHBoxLayout.
    static_cast<QHBoxLayout*>(headerTrailing_->layout())->insertWidget(0, viewsBox_);
    viewsBox_->setVisible(!views_.empty());
    saveButton_->setToolTip(current_ ? u"Save over \"" + *current_ + u'"'
                                     : QStringLiteral("Save these settings as a view you can come back to"));
    renameButton_->setVisible(current_.has_value());
    deleteButton_->setVisible(current_.has_value());
}

// Works out the rows afresh from the settings and both lists, then fills one page and brings it to
// the front. The page that is not shown keeps its old data until it is next needed. Any chart type
// other than "pie" is drawn as bars.
void LibraryExplorerCard::redrawChart() {
    rows_ = aggregateExplorerRows(settings_, *episodes_, *films_);
    total_->setText(QString::number(explorerTotal(rows_)) + u" total");
    if (rows_.empty()) {
        chartArea_->setCurrentWidget(noData_);
    } else if (settings_.chartType == u"pie") {
        QChart* chart = ring_->chart();
        // Qt Charts deletes the series it removes, so the slices of the last drawing go with it
        // and do not pile up.
        chart->removeAllSeries();
        auto* series = new QPieSeries;
        series->setHoleSize(0.45);
        for (size_t i = 0; i < rows_.size(); ++i) {
            const int row = static_cast<int>(i);
            QPieSlice* slice = series->append(rows_[i].label, rows_[i].value);
            slice->setColor(colourOfRow(row));
            slice->setBorderColor(colourOfRow(row));
            // A row whose share gives an empty label keeps its slice but shows no text on it; its
            // name and value are still in the legend.
            const QString share = explorerShareLabel(explorerShareOf(rows_, row));
            slice->setLabel(share);
            slice->setLabelVisible(!share.isEmpty());
            slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
            // The label lies inside the slice, so its colour is worked out from the slice's own
            // colour.
            slice->setLabelColor(textColorOn(colourOfRow(row)));
            QFont bold = slice->labelFont();
            bold.setBold(true);
            slice->setLabelFont(bold);
        }
        chart->addSeries(series);
        chartArea_->setCurrentWidget(ring_);
    } else {
        CategoryBarChartData data;
        for (size_t i = 0; i < rows_.size(); ++i)
            data.entries.push_back({rows_[i].label, rows_[i].value, colourOfRow(static_cast<int>(i))});
        data.barLimit = kExplorerRowLimit;
        bars_->setData(std::move(data));
        chartArea_->setCurrentWidget(bars_);
    }
    // Runs last because the legend reads the rows_ filled above. It also runs for an empty result,
    // to clear the old lines.
    redrawLegend();
}

void LibraryExplorerCard::redrawLegend() {
    // Taking index 0 until nothing is left empties the grid. A layout item does not own its
    // widget, so both have to be deleted.
    while (QLayoutItem* item = legendRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // In a fixed-width font the digits of the right-aligned values stand under one another.
    const QFont figures = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* square = new QLabel;
        square->setFixedSize(10, 10);
        square->setStyleSheet(u"background: " + colourOfRow(row).name() + u"; border-radius: 2px;");
        auto* label = new ElidedLabel(rows_[i].label, 1);
        auto* value = toneLabel(formatExplorerValue(settings_.metric, rows_[i].value), 12, TextTone::Secondary, 400,
                                nullptr, false);
        value->setFont(figures);
        legendRows_->addWidget(square, row, 0);
        legendRows_->addWidget(label, row, 1);
        legendRows_->addWidget(value, row, 2, Qt::AlignRight);
    }
    // Without rows the legend is hidden, which leaves the "No data" message alone.
    legend_->setVisible(!rows_.empty());
}

}  // namespace vlx
