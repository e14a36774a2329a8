#pragma once

#include "app/core/guarded_continuation.h"
#include "app/home_media/explorer/explorer_views.h"
#include "app/views/dashboard/dashboard_figures.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QChartView;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vlx {

class AppComboBox;
class CategoryBarChart;

// The dashboard's "Library Explorer": the library's episodes and films
// grouped by one fact and measured, drawn as bars or a ring, with a legend
// and saved views. The saved views are read and written off the UI thread;
// an answer that comes back after the card has gone is dropped.
class LibraryExplorerCard : public QWidget {
    Q_OBJECT
public:
    LibraryExplorerCard(std::shared_ptr<ExplorerViewsStore> store, BackgroundRunner runInBackground,
                        QWidget* parent = nullptr);

    // The current row lists (new lists draw the chart again).
    void setRows(EpisodeRows episodes, FilmRows films);

    const ExplorerSettings& settings() const { return settings_; }
    const std::vector<ExplorerRow>& rows() const { return rows_; }
    const std::vector<ExplorerView>& savedViews() const { return views_; }
    const std::optional<QString>& currentView() const { return current_; }

    // Takes a saved view's settings, as picking it in "Saved views" does.
    void pickView(const QString& name);
    // "Save view", "Rename this view" and "Delete this view".
    void saveView();
    void renameView();
    void deleteView();

Q_SIGNALS:
    // The saved views changed after a load, save, rename or delete came back.
    void viewsChanged();

private:
    void buildControls();
    void changeSetting(QString ExplorerSettings::*field, const QString& value);
    void takeViews(std::vector<ExplorerView> views, std::optional<QString> current);
    void redrawHeader();
    void redrawChart();
    void redrawLegend();
    void showControlsOf(const ExplorerSettings& settings);

    std::shared_ptr<ExplorerViewsStore> store_;
    EpisodeRows episodes_ = std::make_shared<const std::vector<DashboardEpisode>>();
    FilmRows films_ = std::make_shared<const std::vector<DashboardFilm>>();
    ExplorerSettings settings_;
    std::vector<ExplorerRow> rows_;
    std::vector<ExplorerView> views_;
    std::optional<QString> current_;

    QWidget* headerTrailing_ = nullptr;
    AppComboBox* viewsBox_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QToolButton* renameButton_ = nullptr;
    QToolButton* deleteButton_ = nullptr;
    QLabel* total_ = nullptr;
    AppComboBox* groupBox_ = nullptr;
    AppComboBox* metricBox_ = nullptr;
    AppComboBox* chartBox_ = nullptr;
    AppComboBox* contentBox_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QStackedWidget* chartArea_ = nullptr;
    QLabel* noData_ = nullptr;
    CategoryBarChart* bars_ = nullptr;
    QChartView* ring_ = nullptr;
    QWidget* legend_ = nullptr;
    QGridLayout* legendRows_ = nullptr;
    // Last: it goes first, so that no answer reaches a card half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx
