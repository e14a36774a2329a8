/*
 * Shows the films grouped by genre as a scrolling column of headers and card grids, built from the
 * header rows of one grouped model. Each open genre gets a filter proxy over that model, so its
 * grid follows film changes by itself. Model signals go through scheduleRefresh() to refresh(),
 * which either updates the headers in place or has rebuild() make all sections again. The grids
 * share one delegate, and its signals are mapped back from proxy to model indexes before they are
 * passed on.
 */
#include "app/browse/ui/movies/genre_sections.h"

#include "app/browse/movies/movie_roles.h"
#include "app/browse/ui/movies/film_card_delegate.h"
#include "app/browse/ui/movies/film_card_grid.h"
#include "app/browse/ui/movies/genre_header.h"
#include "app/ui_kit/ui_scope.h"

#include <QSortFilterProxyModel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

// The films of one genre of the grouped model, its header left out.
class GenreFilmsProxy : public QSortFilterProxyModel {
public:
    GenreFilmsProxy(QString genre, QObject* parent) : QSortFilterProxyModel(parent), genre_(std::move(genre)) {}

protected:
    // Header rows carry a genre name too, so the name alone would let the header in among its own
    // films.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        return !index.data(movie_roles::IsGenreHeader).toBool() &&
               index.data(movie_roles::GenreName).toString() == genre_;
    }

private:
    QString genre_;
};

namespace {

struct HeaderEntry {
    QString genre;
    int count = 0;
    bool collapsed = false;
};

// Reads the header rows in model order; that order becomes the order of the sections. A model that
// is gone gives an empty list, and so no sections.
std::vector<HeaderEntry> headerEntries(const QAbstractItemModel* model) {
    std::vector<HeaderEntry> entries;
    if (model == nullptr) return entries;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (!index.data(movie_roles::IsGenreHeader).toBool()) continue;
        entries.push_back({index.data(movie_roles::GenreName).toString(), index.data(movie_roles::GenreCount).toInt(),
                           index.data(movie_roles::GenreCollapsed).toBool()});
    }
    return entries;
}

}  // namespace

FilmGenreSections::FilmGenreSections(QAbstractItemModel* model, FilmMatchReader matchReader, QWidget* parent)
    : QScrollArea(parent),
      model_(model),
      delegate_(new FilmCardDelegate(std::move(matchReader), this)),
      content_(new QWidget),
      layout_(new QVBoxLayout(content_)) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout_->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last in the layout and takes up spare height, so a few short sections sit
    // at the top instead of spreading out.
    layout_->addStretch(1);
    setWidget(content_);

    connect(delegate_, &FilmCardDelegate::openRequested, this,
            [this](const QModelIndex& index) { Q_EMIT openRequested(toModel(index)); });
    connect(delegate_, &FilmCardDelegate::selectionToggled, this,
            [this](const QModelIndex& index) { Q_EMIT selectionToggled(toModel(index)); });
    connect(delegate_, &FilmCardDelegate::decisionRequested, this,
            [this](const QModelIndex& index) { Q_EMIT decisionRequested(toModel(index)); });
    connect(delegate_, &FilmCardDelegate::duplicatesRequested, this,
            [this](const QModelIndex& index) { Q_EMIT duplicatesRequested(toModel(index)); });
    connect(delegate_, &FilmCardDelegate::contextMenuRequested, this,
            [this](const QModelIndex& index, const QPoint& at) { Q_EMIT contextMenuRequested(toModel(index), at); });

    if (model_ != nullptr) {
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model_, signal, this, [this] { scheduleRefresh(); });
        connect(model_, &QAbstractItemModel::modelReset, this, [this] { scheduleRefresh(); });
        connect(model_, &QAbstractItemModel::layoutChanged, this, [this] { scheduleRefresh(); });
        // Posters arrive as data changes too; only the headers' roles matter here.
        connect(model_, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                    static const QList<int> headerRoles = {movie_roles::IsGenreHeader, movie_roles::GenreName,
                                                           movie_roles::GenreCount, movie_roles::GenreCollapsed};
                    // An empty role list means in Qt that anything may have changed, so it counts
                    // as a header change. A change with just the Poster role is dropped here and
                    // reaches the cards through their proxy.
                    const bool headersMayChange =
                        roles.isEmpty() ||
                        std::any_of(roles.begin(), roles.end(), [](int role) { return headerRoles.contains(role); });
                    if (headersMayChange) scheduleRefresh();
                });
    }
    // Built at once rather than scheduled, so headers() and gridOf() answer right after
    // construction.
    rebuild();
}

FilmGenreSections::~FilmGenreSections() = default;

std::vector<GenreHeaderButton*> FilmGenreSections::headers() const {
    std::vector<GenreHeaderButton*> result;
    for (const Section& section : sections_) result.push_back(section.header);
    return result;
}

FilmCardGrid* FilmGenreSections::gridOf(const QString& genre) const {
    for (const Section& section : sections_) {
        // A folded section has no grid, so its null pointer says the same as an unknown genre.
        if (section.genre == genre) return section.collapsed ? nullptr : section.grid;
    }
    return nullptr;
}

// The delegate reports indexes of a section's proxy, while listeners expect indexes of the grouped
// model; row 0 of a grid may be row 12 there. An index of another kind of model passes through
// unchanged.
QModelIndex FilmGenreSections::toModel(const QModelIndex& index) const {
    const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(index.model());
    return proxy != nullptr ? proxy->mapToSource(index) : index;
}

void FilmGenreSections::scheduleRefresh() {
    // A burst of model changes (a scan adding films one by one) is looked at
    // once, after it.
    if (refreshPending_) return;
    refreshPending_ = true;
    // Waiting for the event loop also means a fold click has returned before rebuild() deletes the
    // header button that sent it.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a model change during it schedules another one.
        refreshPending_ = false;
        refresh();
    });
}

// Compares genre and fold state position by position; a reordered, new, missing or refolded genre
// leads to a rebuild. If Drama goes from 4 to 5 films, both still match and just the header text
// is set, which keeps the grids as they are.
void FilmGenreSections::refresh() {
    const std::vector<HeaderEntry> entries = headerEntries(model_);
    bool sameGenres = entries.size() == sections_.size();
    for (std::size_t at = 0; sameGenres && at < entries.size(); ++at) {
        sameGenres = entries[at].genre == sections_[at].genre && entries[at].collapsed == sections_[at].collapsed;
    }
    if (!sameGenres) {
        rebuild();
        return;
    }
    for (std::size_t at = 0; at < entries.size(); ++at)
        sections_[at].header->setContent({entries[at].genre, entries[at].count, entries[at].collapsed});
}

void FilmGenreSections::rebuild() {
    // The grid is deleted before the proxy it reads. For a folded section both are null, and
    // deleting null does nothing.
    for (Section& section : sections_) {
        delete section.header;
        delete section.grid;
        delete section.proxy;
    }
    sections_.clear();
    // Counts widgets, not genres, and so inserts ahead of the stretch. An open Action followed by
    // a folded Drama gives header 0, grid 1, header 2, with the stretch behind them.
    int position = 0;
    for (const HeaderEntry& entry : headerEntries(model_)) {
        Section section;
        section.genre = entry.genre;
        section.collapsed = entry.collapsed;
        section.header = new GenreHeaderButton({entry.genre, entry.count, entry.collapsed}, content_);
        connect(section.header, &GenreHeaderButton::foldRequested, this, &FilmGenreSections::genreFoldRequested);
        layout_->insertWidget(position++, section.header);
        if (!entry.collapsed) {
            section.proxy = new GenreFilmsProxy(entry.genre, this);
            section.proxy->setSourceModel(model_);
            section.grid = new FilmCardGrid(delegate_, content_);
            // The grid takes the height of its rows, which leaves the scrolling to the surrounding
            // area.
            section.grid->setFitsContent(true);
            section.grid->setModel(section.proxy);
            layout_->insertWidget(position++, section.grid);
        }
        sections_.push_back(section);
    }
}

}  // namespace vlx
