#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/identify/ui/name_chooser/name_chooser_flow.h"

#include <QString>

#include <vector>

class QWidget;

namespace vlx {

// The name chooser of a show: for the series most of its matched episodes
// carry (nothing happens without one), named as the cached series is, or by
// `showName`, with the show's match warnings.
void openShowNameDialog(QWidget* page, const NameChooserServices& services,
                        const std::vector<LibraryEpisode>& episodes, const QString& showName);

}  // namespace vlx
