#pragma once

#include "app/naming/recipes/recipe_evaluation.h"

#include <QAbstractListModel>
#include <QList>

namespace vlx {

// The preview rows of a recipe as a list: each row shows the new name
// (" (no change)" behind an unchanged one), the current name, and the
// sentences of its other issues.
class RecipePreviewModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<RecipePreviewRow> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<RecipePreviewRow> rows_;
};

// The text a preview row shows.
QString recipePreviewRowText(const RecipePreviewRow& row);

}  // namespace vlx
