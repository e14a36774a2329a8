#pragma once

// The words of the Duplicates page's delete confirmations, its PIN prompts
// and the notice after marking a group as intentional. Pure texts.

#include "app/catalog/scan/track_inventory.h"
#include "app/trash/duplicates/duplicate_cleanup_plan.h"

#include <QString>

#include <optional>

namespace vlx {

// A confirmation: a title, its paragraphs, an optional check box (ticked at
// the start) and the label of the button that says yes.
struct CleanupConfirmation {
    QString title;
    QStringList paragraphs;
    std::optional<QString> saveBox;
    QString confirmButton;

    bool operator==(const CleanupConfirmation&) const = default;
};

// Before applying the plan, naming the copies it keeps. `tracksToSave` is the number of subtitle tracks
// over `filesWithTracks` files that lose some; the box shows only when there
// is a track to save.
CleanupConfirmation applyConfirmation(const RecommendationPlan& plan, bool trashOn, int tracksToSave,
                                      int filesWithTracks);

// Before deleting one copy; the box shows only when `tracks` is not empty.
CleanupConfirmation deleteOneConfirmation(const QString& copyName, bool trashOn, const TrackInventory& tracks,
                                          const QString& referenceName);

QString applyCredentialPrompt(int files);
QString deleteOneCredentialPrompt();

inline constexpr auto kMarkedIntentionalTitle = "Marked as intentional";
inline constexpr auto kMarkedIntentionalBody =
    "The group is off the list and nothing here will delete a copy of it. Reset every group you marked from "
    "Settings → Storage & Backups.";

}  // namespace vlx
