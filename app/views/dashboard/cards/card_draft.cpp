/*
 * Collects what the user picks and types for a new card and turns it into a stored card. Type and
 * entry move together through chooseType, while the title and row text stay raw until toCard trims
 * the one and parses the other.
 */
#include "app/views/dashboard/cards/card_draft.h"

#include "app/views/dashboard/cards/card_catalog.h"

#include <QRegularExpression>

#include <algorithm>

namespace vlx {

CardDraft::CardDraft() : rowsText_(QStringLiteral("5")) {
    chooseType(QStringLiteral("stat"));
}

void CardDraft::chooseType(const QString& type) {
    type_ = type;
    const std::vector<CardCatalogEntry>& catalog = cardCatalog(type);
    // A type with an empty catalogue clears the entry, so none is left over from the previous
    // type.
    entry_ = catalog.empty() ? QString() : catalog.front().id;
}

DashboardCard CardDraft::toCard(qint64 microsecondsSinceEpoch) const {
    DashboardCard card;
    card.id = type_ + QLatin1Char('_') + QString::number(microsecondsSinceEpoch);
    card.cardType = type_;
    card.config = nlohmann::ordered_json::object();
    card.config["title"] = titleText_.trimmed().toStdString();
    card.config[catalogConfigKey(type_).toStdString()] = entry_.toStdString();
    if (type_ == QLatin1String("topN")) card.config["n"] = typedRowCount(rowsText_);
    return card;
}

int typedRowCount(const QString& text) {
    // Rejects empty text and fractions such as "3.5", which then give 5, while "0" becomes 1 and
    // "250" becomes 20.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!wholeNumber.match(trimmed).hasMatch()) return 5;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    // Digits too many for a number still say "more than 20" (or, negative, "less than 1").
    if (!ok) return trimmed.startsWith(QLatin1Char('-')) ? 1 : 20;
    return static_cast<int>(std::clamp<qint64>(value, 1, 20));
}

}  // namespace vlx
