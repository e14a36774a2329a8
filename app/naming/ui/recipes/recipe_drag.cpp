/*
 * Packs a dragged piece into a JSON object under the builder's private MIME type and reads it back
 * when dropped. The object has one key, "tile" with a whole piece or "placed" with an index. A
 * successful read sets exactly one of the two payload fields, so a caller that finds no tile can
 * use the index without a further check.
 */
#include "app/naming/ui/recipes/recipe_drag.h"

#include "app/core/json.h"
#include "app/core/untrusted_json.h"
#include "app/naming/recipes/recipe_document.h"

#include <QMimeData>

#include <nlohmann/json.hpp>

namespace vlx {

namespace {

QMimeData* mimeDataOf(const Json& payload) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kRecipePieceMimeType), QByteArray::fromStdString(payload.dump()));
    return data;
}

}  // namespace

QMimeData* recipeTileMimeData(const RecipePiece& piece) {
    return mimeDataOf(Json{{"tile", recipePieceToJson(piece)}});
}

QMimeData* placedPieceMimeData(int index) {
    return mimeDataOf(Json{{"placed", index}});
}

std::optional<RecipeDragPayload> readRecipeDrag(const QMimeData* data) {
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(kRecipePieceMimeType))) return std::nullopt;
    const Json payload = parseUntrustedJson<Json>(data->data(QString::fromLatin1(kRecipePieceMimeType)));
    if (!payload.is_object()) return std::nullopt;
    if (const auto tile = payload.find("tile"); tile != payload.end()) {
        // A tile that does not parse ends the read; a "placed" key beside it is not tried.
        std::optional<RecipePiece> piece = parsePiece(*tile);
        if (!piece) return std::nullopt;
        return RecipeDragPayload{std::move(piece), std::nullopt};
    }
    if (const auto placed = payload.find("placed"); placed != payload.end() && placed->is_number_integer())
        return RecipeDragPayload{std::nullopt, placed->get<int>()};
    return std::nullopt;
}

}  // namespace vlx
