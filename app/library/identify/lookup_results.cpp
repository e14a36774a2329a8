/*
 * Strips only the plain space character; tabs and no-break spaces stay.
 */
#include "app/library/identify/lookup_results.h"

namespace vlx {

QString withoutSpaces(QString text) { return text.remove(QLatin1Char(' ')); }

}  // namespace vlx
