#pragma once

#include "app/naming/recipes/recipe_evaluation.h"
#include "app/naming/recipes/recipe_facts.h"

#include <QMap>
#include <QObject>

#include <optional>

class QThreadPool;

namespace vlx {

class Clock;
class SettingsStore;

// What the Custom rename dialog shows: the recipe, the chosen files' facts
// (none while they are read) and one preview row per file once they are there.
struct CustomRenameState {
    RenameRecipe recipe = defaultRenameRecipe();
    std::optional<RecipeFactsBatch> facts;
    QList<RecipePreviewRow> rows;
};

// The Custom rename dialog's state and its editing operations. Every change
// that touches the pieces keeps the recipe's name and re-evaluates the whole
// selection with a fresh "now" once the facts are there; stale indexes and a
// 25th piece are ignored. The dialog redraws on stateChanged.
class CustomRenameController : public QObject {
    Q_OBJECT
public:
    CustomRenameController(SettingsStore& settings, const Clock& clock, QObject* parent = nullptr);

    const CustomRenameState& state() const { return state_; }

    // The opening step: the last recipe used replaces the default one when
    // it can be read (otherwise the failure is logged and the recipe stays),
    // then the files' facts are read on `pool` and, once there, evaluated.
    // The recipe is restored at once, so edits made while the facts are read
    // are kept.
    void open(const QList<RecipeChosenFile>& files, QThreadPool* pool = nullptr);
    void restoreLastRecipe();
    void setFacts(RecipeFactsBatch facts);

    // Inserts at `position` clamped to 0 … piece count; none means at the end.
    void addPiece(const RecipePiece& piece, std::optional<int> position = std::nullopt);
    // Takes the piece at `from` out and puts it at `to`, clamped to the pieces left.
    void movePiece(int from, int to);
    void replacePiece(int index, const RecipePiece& piece);
    void removePiece(int index);
    void clearPieces();
    // Replaces the whole recipe (a recipe file was opened).
    void loadRecipe(const RenameRecipe& recipe);
    void reevaluate();

    // Drops onto the name strip; zone k lies before placed piece k, the
    // trailing zone is the piece count.
    void dropTile(const RecipePiece& piece, int zone);
    void dropPlacedPiece(int from, int zone);

    int renamableCount() const;
    int blockedCount() const;
    // The facts are there, nothing is blocked and at least one row is renamable.
    bool canRename() const;

    // Stores the recipe as the last one used; a failure is only logged.
    void rememberLastRecipe();
    // The closing step of Rename: the map from item id to new name of the
    // renamable rows, after remembering the recipe.
    QMap<qint64, QString> finishCustomRename();

Q_SIGNALS:
    void stateChanged();

private:
    void setPieces(QList<RecipePiece> pieces);
    // Re-evaluates when the facts are there; announces the change either way.
    void announceChange();

    SettingsStore& settings_;
    const Clock& clock_;
    CustomRenameState state_;
};

// "Reading the files…" until the facts are there; then "<n> of <rows> will
// be renamed." and, with blocked rows, " <k> need a fix before anything is renamed."
QString customRenameSummary(const CustomRenameController& controller);
// "Rename" while nothing is renamable, else "Rename <n> file" or "Rename <n> files".
QString customRenameButtonText(int renamable);

}  // namespace vlx
