#pragma once

#include "app/naming/regex_tester.h"

#include <QColor>
#include <QFont>
#include <QString>

class QTextDocument;

namespace vlx {

// The colours and the faces the result cards are drawn with.
struct RegexResultsLook {
    QColor text;
    QColor muted;
    QColor accent;
    QColor accentBackground;
    QColor success;
    QFont body;
    QFont monospace;

    bool operator==(const RegexResultsLook&) const = default;
};

// "1 match", "3 matches".
QString regexMatchCountText(int count);
// "3 matches in 1 line", "0 matches in 0 lines".
QString regexSummaryText(int matchCount, int matchedLineCount);

// Writes one card per line of `result` into `document` (replacing what it
// held): "Line n" with a badge of its match count, the line with each match
// highlighted ("(empty line)" for an empty one), "Match i — Group g: text"
// for every group of every match ("(null)" for a group that took no part),
// and the replaced line after an arrow. Every text goes in as plain text.
void writeRegexResultCards(QTextDocument* document, const RegexTesterResult& result, const RegexResultsLook& look);

}  // namespace vlx
