#pragma once

#include <functional>

class QMenu;
class QWidget;

namespace vlx {

// What the right-click menu of a show card offers and what each entry does.
// An entry whose action is left empty is shown disabled with the reason
// that this build cannot do it yet.
struct ShowCardMenuContext {
    // The show has a matched series: "Name…" is offered.
    bool hasMatchedSeries = false;
    // Episodes that have another copy: "Show in Duplicates" is offered.
    int duplicateCount = 0;
    std::function<void()> onOpenFolder;
    std::function<void()> onFixMatch;
    std::function<void()> onName;
    std::function<void()> onRenameAll;
    std::function<void()> onOrganise;
    std::function<void()> onShowInDuplicates;
    std::function<void()> onRemoveSeries;
};

// The card's menu: "Open folder", "Fix match…", "Name…", "Rename all
// episodes", "Organize…", "Show in Duplicates", a separator and "Remove or
// delete series…" (its icon in the danger colour), after "Copy selected
// text" while some text on screen is selected. Each entry closes the menu
// before its action runs.
QMenu* showCardMenu(QWidget* parent, const ShowCardMenuContext& context);

}  // namespace vlx
