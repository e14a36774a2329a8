/*
 * Shows the films as stacked sections, one header button per genre with a card grid below it
 * unless the genre is folded. A change of the visible films in the shared page state throws the
 * sections away and builds them anew from state_.groups(). The grids have no scroll bars, so the
 * outer scroll area does the scrolling and fitHeights must give each filled grid its full height,
 * after a rebuild and after a resize.
 */
#include "app/library/ui/movies/movies_genre_sections.h"

#include "app/library/ui/movies/movies_rows_model.h"

#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vlx {

MoviesGenreSections::MoviesGenreSections(MoviesPageState& state, MoviesListModel& films,
                                         std::function<QListView*(bool cards)> makeView, QWidget* parent)
    : QScrollArea(parent), state_(state), films_(films), makeView_(std::move(makeView)) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    body_ = new QWidget(this);
    sections_ = new QVBoxLayout(body_);
    setWidget(body_);
    connect(&state_, &MoviesPageState::visibleChanged, this, &MoviesGenreSections::rebuild);
    rebuild();
}

void MoviesGenreSections::rebuild() {
    // Emptied first, so fitHeights cannot reach a grid that is about to be deleted.
    grids_.clear();
    while (QLayoutItem* item = sections_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The deletion is deferred, so without hiding, the old widget would stay on screen
            // over the new sections until the event loop runs.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over the layout item, and deleting it does not delete the widget it held.
        delete item;
    }
    if (!state_.groupByGenre()) return;
    for (const MovieGenreGroup& group : state_.groups()) {
        const bool collapsed = state_.isGenreCollapsed(group.name);
        auto* header = new QPushButton(QStringLiteral("%1 %2 (%3)")
                                           .arg(collapsed ? QStringLiteral("▸") : QStringLiteral("▾"), group.name)
                                           .arg(group.films.size()),
                                       body_);
        header->setFlat(true);
        header->setObjectName(QStringLiteral("movies-genre-header"));
        connect(header, &QPushButton::clicked, this,
                [this, name = group.name] { state_.toggleGenreCollapsed(name); });
        sections_->addWidget(header, 0, Qt::AlignLeft);
        if (collapsed) continue;
        QListView* grid = makeView_(true);
        grid->setParent(body_);
        // The grid is the model's parent, so both go together at the next rebuild.
        grid->setModel(new MoviesRowsModel(state_, films_, MoviesRowsModel::genreSection(state_, group.name), grid));
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sections_->addWidget(grid);
        grids_ << grid;
    }
    sections_->addStretch();
    fitHeights();
}

void MoviesGenreSections::fitHeights() {
    for (QListView* grid : grids_) {
        const int count = grid->model()->rowCount();
        if (count == 0) continue;
        const QSize item = grid->sizeHintForIndex(grid->model()->index(0, 0)) + QSize(grid->spacing() * 2, grid->spacing() * 2);
        const int width = std::max(1, viewport()->width() - 2 * grid->frameWidth());
        const int perRow = std::max(1, width / std::max(1, item.width()));
        // Rounds up, so a part-filled last row gets its height: 7 cards at 3 per row give (7 + 2)
        // / 3 = 3 rows.
        const int rows = (count + perRow - 1) / perRow;
        grid->setFixedHeight(rows * item.height() + 2 * grid->frameWidth());
    }
}

void MoviesGenreSections::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    fitHeights();
}

}  // namespace vlx
