/*
 * Orders names by their lower-cased text, without locale rules.
 */
#include "app/catalog/name_order.h"

namespace vlx {

int compareIgnoringCase(const QString& a, const QString& b) {
    return QString::compare(a.toLower(), b.toLower(), Qt::CaseSensitive);
}

}  // namespace vlx
