/*
 * Serves the season headers and episodes of a show as one flat list. What an episode row shows is
 * computed on first request and kept until the rows are replaced. Selection is held apart from the
 * rows as a set of file paths, so ticking a box leaves the computed faces alone.
 */
#include "app/browse/ui/tvshows/episode_list_model.h"

namespace vlx {

EpisodeListModel::EpisodeListModel(EpisodeRowFaceReader reader, QObject* parent)
    : QAbstractListModel(parent), reader_(std::move(reader)) {}

void EpisodeListModel::setRows(std::vector<EpisodeListRow> rows, QSet<QString> selectedPaths) {
    beginResetModel();
    rows_ = std::move(rows);
    selected_ = std::move(selectedPaths);
    // One empty slot per row: the faces are looked up by row number, so both vectors must keep the
    // same length, and old faces must not show on new rows.
    faces_.assign(rows_.size(), std::nullopt);
    endResetModel();
}

void EpisodeListModel::setSelection(QSet<QString> selectedPaths) {
    selected_ = std::move(selectedPaths);
    // Naming the one role spares views the rest. Without rows there is no first or last index to
    // report.
    if (!rows_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {episode_roles::Selected});
}

std::optional<int> EpisodeListModel::rowOfEpisode(qint64 id) const {
    for (size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row].episode && rows_[row].episode->id == id) return static_cast<int>(row);
    }
    return std::nullopt;
}

int EpisodeListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// For episode rows only, as a header has no episode to read. The reference holds until the next
// `setRows`.
const EpisodeRowFace& EpisodeListModel::faceAt(int row) const {
    std::optional<EpisodeRowFace>& face = faces_[static_cast<size_t>(row)];
    if (!face) face = reader_(*rows_[static_cast<size_t>(row)].episode);
    return *face;
}

QVariant EpisodeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const EpisodeListRow& row = rows_[static_cast<size_t>(index.row())];
    const bool header = !row.episode.has_value();
    switch (role) {
        case episode_roles::IsSeasonHeader:
            return header;
        case episode_roles::Season:
            return row.season;
        case episode_roles::SeasonLabel:
            return header ? QVariant(row.seasonLabel) : QVariant();
        case episode_roles::SeasonCountText:
            return header ? QVariant(row.seasonCountText) : QVariant();
        case episode_roles::SeasonFolded:
            return header && row.folded;
        case episode_roles::Episode:
            return header ? QVariant() : QVariant::fromValue(*row.episode);
        case episode_roles::Selected:
            return !header && selected_.contains(row.episode->filePath);
        case episode_roles::Face:
            return header ? QVariant() : QVariant::fromValue(faceAt(index.row()));
        case Qt::DisplayRole:
            return header ? row.seasonLabel : faceAt(index.row()).titleLine;
        default:
            return {};
    }
}

}  // namespace vlx
