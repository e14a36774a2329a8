#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vlx {

class AppProviders;
struct FileActionTarget;

// "Play" of the TV and Movies views: the file in the player dialog, its
// stored segments on the timeline.
std::function<void(QWidget* view, const FileActionTarget& target)> playerOpener(AppProviders& providers);

// "Detect ad breaks / intros" of the library rows' menus.
std::function<void(QWidget* view, const FileActionTarget& target)> adBreakScanner(AppProviders& providers);

// The Switching Yard's in-app preview: the item's file with its known size.
std::function<void(QWidget* view, const QString& path, std::optional<qint64> sizeBytes)> yardPreviewOpener(
    AppProviders& providers);

// Keeps `apply` fed, while `page` lives, with the files whose dialogue the
// audio balance check flagged (not ignored).
void followBuriedDialogue(AppProviders& providers, QWidget* page, std::function<void(QSet<QString>)> apply);

}  // namespace vlx
