#pragma once

#include <QRegularExpression>
#include <QStringView>

namespace vlx {

enum class MatchCase { Exact, Insensitive };

// Compiles a name pattern once for the life of the process (callers keep the result in a
// function-local static). The patterns of the identification engine are written with the
// meaning that \s has in ECMAScript, the whole Unicode white-space set, while \d, \w and \b
// stay ASCII-only; PCRE2 would read \s as ASCII white space only, so every \s is widened to
// an explicit class here instead of switching on Unicode properties for the whole pattern.
// \p{L}, \p{M} and \p{N} work as written.
QRegularExpression compilePattern(QStringView pattern, MatchCase matchCase = MatchCase::Exact);

}  // namespace vlx
