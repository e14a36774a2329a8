/*
 * Holds the recipe being edited, the facts read from the chosen files and the preview rows
 * computed from both. Edits of single pieces work on a copy of the list and hand it to setPieces,
 * which leads through announceChange to reevaluate. Until the facts from open arrive, edits change
 * the recipe alone and no rows are computed. finishCustomRename turns the rows into the rename map
 * and stores the recipe for the next open.
 */
#include "app/naming/recipes/custom_rename_controller.h"

#include "app/core/clock.h"
#include "app/core/guarded_continuation.h"
#include "app/core/settings_store.h"
#include "app/naming/recipes/recipe_document.h"

#include <QDebug>

#include <algorithm>

namespace vlx {

CustomRenameController::CustomRenameController(SettingsStore& settings, const Clock& clock, QObject* parent)
    : QObject(parent), settings_(settings), clock_(clock) {}

void CustomRenameController::open(const QList<RecipeChosenFile>& files, QThreadPool* pool) {
    // Restored before the facts are requested, so that the first evaluation already uses the last
    // recipe.
    restoreLastRecipe();
    // setFacts changes state_ without a lock, so the result has to be delivered on this object's
    // thread.
    continueOnThreadOf(this, readRecipeFacts(files, pool),
                       [this](RecipeFactsBatch facts) { setFacts(std::move(facts)); });
}

void CustomRenameController::restoreLastRecipe() {
    const std::optional<QString> stored = settings_.getString(QString::fromLatin1(kLastRecipeSettingsKey));
    if (!stored) return;
    auto recipe = readRecipeDocument(*stored);
    // A stored recipe that cannot be read is logged and the current recipe stays.
    if (!recipe) {
        qWarning().noquote() << QStringLiteral("CustomRenameController: last recipe: ") + recipe.error();
        return;
    }
    state_.recipe = std::move(*recipe);
    Q_EMIT stateChanged();
}

void CustomRenameController::setFacts(RecipeFactsBatch facts) {
    state_.facts = std::move(facts);
    reevaluate();
}

void CustomRenameController::addPiece(const RecipePiece& piece, std::optional<int> position) {
    QList<RecipePiece> pieces = state_.recipe.pieces;
    // A full recipe ignores the new piece, and no signal is sent.
    if (pieces.size() >= kMaxRecipePieces) return;
    // No position means the end. Others are clamped: with three pieces, 7 becomes 3 and -1 becomes
    // 0.
    const int at = std::clamp(position.value_or(int(pieces.size())), 0, int(pieces.size()));
    pieces.insert(at, piece);
    setPieces(std::move(pieces));
}

void CustomRenameController::movePiece(int from, int to) {
    QList<RecipePiece> pieces = state_.recipe.pieces;
    if (from < 0 || from >= pieces.size()) return;
    const RecipePiece piece = pieces.takeAt(from);
    // `to` counts in the list without the moved piece: moving A of A B C to 2 gives B C A.
    pieces.insert(std::clamp(to, 0, int(pieces.size())), piece);
    setPieces(std::move(pieces));
}

void CustomRenameController::replacePiece(int index, const RecipePiece& piece) {
    QList<RecipePiece> pieces = state_.recipe.pieces;
    if (index < 0 || index >= pieces.size()) return;
    pieces[index] = piece;
    setPieces(std::move(pieces));
}

void CustomRenameController::removePiece(int index) {
    QList<RecipePiece> pieces = state_.recipe.pieces;
    if (index < 0 || index >= pieces.size()) return;
    pieces.removeAt(index);
    setPieces(std::move(pieces));
}

void CustomRenameController::clearPieces() {
    setPieces({});
}

void CustomRenameController::loadRecipe(const RenameRecipe& recipe) {
    state_.recipe = recipe;
    announceChange();
}

void CustomRenameController::reevaluate() {
    // Returns without a signal when there are no facts, which is why announceChange emits one
    // itself in that case.
    if (!state_.facts) return;
    // One reading of the clock serves all rows of an evaluation.
    state_.rows = evaluateRecipe(state_.recipe, *state_.facts, clock_.now());
    Q_EMIT stateChanged();
}

void CustomRenameController::dropTile(const RecipePiece& piece, int zone) {
    addPiece(piece, zone);
}

void CustomRenameController::dropPlacedPiece(int from, int zone) {
    // Zones are the gaps of the list before the piece leaves it, so a gap behind the piece shifts
    // down by one. In A B C, dropping A on zone 2 gives target 1 and B A C; zones 0 and 1 both
    // leave A in place.
    movePiece(from, from < zone ? zone - 1 : zone);
}

int CustomRenameController::renamableCount() const {
    return int(std::count_if(state_.rows.begin(), state_.rows.end(),
                             [](const RecipePreviewRow& row) { return row.isRenamable(); }));
}

int CustomRenameController::blockedCount() const {
    return int(std::count_if(state_.rows.begin(), state_.rows.end(),
                             [](const RecipePreviewRow& row) { return row.isBlocked(); }));
}

bool CustomRenameController::canRename() const {
    // A single blocked row holds back the whole batch, and so does having nothing to rename.
    return state_.facts.has_value() && blockedCount() == 0 && renamableCount() > 0;
}

void CustomRenameController::rememberLastRecipe() {
    // A failed write is only logged, so finishCustomRename still returns its map.
    if (!settings_.setString(QString::fromLatin1(kLastRecipeSettingsKey), encodeRecipe(state_.recipe, clock_.now())))
        qWarning().noquote() << "CustomRenameController: remember: the settings could not be written";
}

QMap<qint64, QString> CustomRenameController::finishCustomRename() {
    // Taken from the rows as last evaluated, with no new evaluation, so the map matches the
    // preview even if the clock has moved on.
    const QMap<qint64, QString> map = renameMapFromRows(state_.rows);
    rememberLastRecipe();
    return map;
}

void CustomRenameController::setPieces(QList<RecipePiece> pieces) {
    state_.recipe.pieces = std::move(pieces);
    announceChange();
}

void CustomRenameController::announceChange() {
    // reevaluate emits the signal itself; the branch keeps it to one signal per change.
    if (state_.facts)
        reevaluate();
    else
        Q_EMIT stateChanged();
}

QString customRenameSummary(const CustomRenameController& controller) {
    if (!controller.state().facts) return QStringLiteral("Reading the files…");
    QString text = QStringLiteral("%1 of %2 will be renamed.")
                       .arg(controller.renamableCount())
                       .arg(controller.state().rows.size());
    // With five rows, three renamable and two blocked, the text is "3 of 5 will be renamed. 2 need
    // a fix before anything is renamed."
    if (const int blocked = controller.blockedCount(); blocked > 0)
        text += QStringLiteral(" %1 need a fix before anything is renamed.").arg(blocked);
    return text;
}

QString customRenameButtonText(int renamable) {
    if (renamable <= 0) return QStringLiteral("Rename");
    return QStringLiteral("Rename %1 file%2").arg(renamable).arg(renamable == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace vlx
