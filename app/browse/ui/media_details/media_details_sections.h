#pragma once

#include "app/browse/media/media_details_model.h"
#include "app/ui_kit/color_palettes.h"

#include <QLabel>
#include <QWidget>

#include <optional>
#include <vector>

namespace vlx {

// A label whose font is `size` design pixels times the user's UI scale factor,
// in a palette role, kept in step with the theme and the scale. Shows its text
// as plain text.
QLabel* scaledTextLabel(const QString& text, double size, PaletteRole role, int weight = 400,
                        QWidget* parent = nullptr);

// A section heading of the details page: size 13, weight 600, primary.
QLabel* sectionHeading(const QString& text, QWidget* parent = nullptr);

// The "Details" rows: one row per fact, the label in a column of its own in
// the label colour, the value taking the rest, a line under each; "Nothing has
// been read from this file yet." without facts.
QWidget* detailsRows(const std::vector<FilmFact>& facts, QWidget* parent = nullptr);

// One row of the track list: the kind's icon (12, muted), 6, and the text
// (size 11); 3 below.
QWidget* trackRow(TrackListRow::Icon icon, const QString& text, QWidget* parent = nullptr);

// "Audio and subtitle tracks": the rows of `trackListRows`, or the sentence
// saying the quality probe has not reached the file yet.
QWidget* trackList(const std::optional<TrackInventory>& tracks, QWidget* parent = nullptr);

// The sentence shown while no track list has been stored.
QString trackListNotReadText();

}  // namespace vlx
