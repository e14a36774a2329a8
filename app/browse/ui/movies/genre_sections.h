#pragma once

#include "app/browse/movies/film_details_text.h"

#include <QPoint>
#include <QPointer>
#include <QScrollArea>

#include <vector>

class QAbstractItemModel;
class QVBoxLayout;

namespace vlx {

class FilmCardDelegate;
class FilmCardGrid;
class GenreHeaderButton;
class GenreFilmsProxy;

// The cards grouped by genre: one section per genre header entry of the
// grouped films model, each a header and, while the genre is open, a grid of
// the genre's cards that is as high as its rows; the sections scroll
// together. A section follows the model live; the sections are made again
// only when the genres or their folding change.
//
// Every request carries an index of `model`.
class FilmGenreSections : public QScrollArea {
    Q_OBJECT
public:
    FilmGenreSections(QAbstractItemModel* model, FilmMatchReader matchReader, QWidget* parent = nullptr);
    ~FilmGenreSections() override;

    // The headers shown, in order.
    std::vector<GenreHeaderButton*> headers() const;
    // The grid of a genre; null while the genre is folded or absent.
    FilmCardGrid* gridOf(const QString& genre) const;

Q_SIGNALS:
    void openRequested(const QModelIndex& index);
    void selectionToggled(const QModelIndex& index);
    void decisionRequested(const QModelIndex& index);
    void duplicatesRequested(const QModelIndex& index);
    void contextMenuRequested(const QModelIndex& index, const QPoint& globalPosition);
    void genreFoldRequested(const QString& genre);

private:
    struct Section {
        QString genre;
        bool collapsed = false;
        GenreHeaderButton* header = nullptr;
        FilmCardGrid* grid = nullptr;
        GenreFilmsProxy* proxy = nullptr;
    };

    void scheduleRefresh();
    void refresh();
    void rebuild();
    QModelIndex toModel(const QModelIndex& index) const;

    QPointer<QAbstractItemModel> model_;
    FilmCardDelegate* delegate_;
    QWidget* content_;
    QVBoxLayout* layout_;
    std::vector<Section> sections_;
    bool refreshPending_ = false;
};

}  // namespace vlx
