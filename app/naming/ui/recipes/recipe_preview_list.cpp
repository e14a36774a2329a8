/*
 * Feeds a flat list view with preview rows: setRows() swaps in a whole new list, and data() turns
 * a row into text on request through recipePreviewRowText(), so no text is kept.
 */
#include "app/naming/ui/recipes/recipe_preview_list.h"

#include <QStringList>

namespace vlx {

void RecipePreviewModel::setRows(QList<RecipePreviewRow> rows) {
    // The reset makes views drop their old indexes, which might point past the end of a shorter
    // list.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int RecipePreviewModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent counts 0.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant RecipePreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const RecipePreviewRow& row = rows_.at(index.row());
    if (role == Qt::DisplayRole) return recipePreviewRowText(row);
    if (role == Qt::ToolTipRole) return row.facts.path;
    return {};
}

QString recipePreviewRowText(const RecipePreviewRow& row) {
    QStringList lines;
    if (row.newName.isEmpty())
        lines << QStringLiteral("(no name)");
    else
        lines << (row.has(RecipeIssue::unchanged) ? row.newName + QStringLiteral(" (no change)") : row.newName);
    // Takes what follows the last slash: "a/b/c.jpg" gives "was c.jpg".
    lines << QStringLiteral("was ") + row.facts.path.section(u'/', -1);
    for (const RecipeIssue issue : row.issues) {
        if (issue != RecipeIssue::unchanged) lines << recipeIssueText(issue);
    }
    return lines.join(u'\n');
}

}  // namespace vlx
