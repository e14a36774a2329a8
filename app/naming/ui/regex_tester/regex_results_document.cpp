/*
 * Writes the results of a regex test into a text document as a stack of cards.
 * writeRegexResultCards() empties the document and leads one cursor through all rows; the helpers
 * insert where that cursor stands, so the order of the calls is the order on the page.
 * startBlock() opens each paragraph, and the text that follows goes into it with a character
 * format of its own.
 */
#include "app/naming/ui/regex_tester/regex_results_document.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace vlx {

namespace {

constexpr int kCardGap = 8;

QTextCharFormat charFormat(const QColor& colour, const QFont& font, int weight = QFont::Normal) {
    QTextCharFormat format;
    format.setFont(font);
    // Has to follow setFont(), which brings the font's own weight along.
    format.setFontWeight(weight);
    format.setForeground(colour);
    return format;
}

QTextCharFormat onBackground(QTextCharFormat format, const QColor& background) {
    format.setBackground(background);
    return format;
}

// An emptied document still has one block. The first card takes that block over; inserting another
// would leave a blank line on top.
void startBlock(QTextCursor& cursor, bool first, int topMargin = 0, bool rulerAbove = false) {
    QTextBlockFormat block;
    block.setTopMargin(topMargin);
    if (rulerAbove) {
        // A thin divider between two cards: an empty block drawn as a rule.
        QTextBlockFormat rule;
        rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                         QTextLength(QTextLength::PercentageLength, 100));
        rule.setTopMargin(kCardGap);
        cursor.insertBlock(rule);
        // The cursor now stands in the rule's block, so the text needs a new one.
        first = false;
    }
    if (first)
        cursor.setBlockFormat(block);
    else
        cursor.insertBlock(block);
}

void writeLine(QTextCursor& cursor, const RegexTesterRow& row, const RegexResultsLook& look) {
    if (row.line.isEmpty()) {
        cursor.insertText(QStringLiteral("(empty line)"), charFormat(look.muted, look.monospace));
        return;
    }
    const auto plain = charFormat(look.text, look.monospace);
    const auto matched = onBackground(charFormat(look.accent, look.monospace, QFont::Bold), look.accentBackground);
    // `at` is where the unwritten text begins. For "a1b22" with matches 1–2 and 3–5, the loop
    // writes "a" plain, "1" marked, "b" plain and "22" marked; `at` ends at 5 and nothing is left
    // over.
    qsizetype at = 0;
    for (const auto& match : row.matches) {
        if (match.start > at) cursor.insertText(row.line.mid(at, match.start - at), plain);
        // A match of zero length marks nothing here, yet it still counts in the badge and gets its
        // group lines.
        if (match.end > match.start) cursor.insertText(row.line.mid(match.start, match.end - match.start), matched);
        at = std::max(at, match.end);
    }
    if (at < row.line.size()) cursor.insertText(row.line.mid(at), plain);
}

void writeCard(QTextCursor& cursor, int lineNumber, const RegexTesterRow& row, const RegexResultsLook& look,
               bool first) {
    const QFont& body = look.body;
    startBlock(cursor, first, first ? 0 : kCardGap, !first);
    cursor.insertText(QStringLiteral("Line %1").arg(lineNumber), charFormat(look.text, body, QFont::DemiBold));
    if (!row.matches.isEmpty()) {
        // A separate space without background keeps the badge off the title; the spaces inside the
        // badge are its padding.
        cursor.insertText(QStringLiteral(" "), charFormat(look.text, body));
        cursor.insertText(QStringLiteral(" %1 ").arg(regexMatchCountText(int(row.matches.size()))),
                          onBackground(charFormat(look.accent, body, QFont::DemiBold), look.accentBackground));
    }
    startBlock(cursor, false, 4);
    writeLine(cursor, row, look);
    for (int m = 0; m < row.matches.size(); ++m) {
        const auto& groups = row.matches[m].groups;
        for (int g = 0; g < groups.size(); ++g) {
            startBlock(cursor, false, g == 0 ? 4 : 0);
            const QString text = groups[g].value_or(QStringLiteral("(null)"));
            // The matched text goes in last, so a "%1" inside it can't be taken for a placeholder
            // by a later arg().
            cursor.insertText(QStringLiteral("Match %1 — Group %2: %3").arg(m + 1).arg(g).arg(text),
                              charFormat(g == 0 ? look.accent : look.muted, look.monospace));
        }
    }
    // Tests whether there is a replaced line, not whether it has text: a line replaced by nothing
    // still shows its arrow.
    if (row.replaced) {
        startBlock(cursor, false, 4);
        cursor.insertText(QStringLiteral("→ "), charFormat(look.muted, body));
        cursor.insertText(*row.replaced, charFormat(look.success, look.monospace));
    }
}

}  // namespace

QString regexMatchCountText(int count) {
    return QStringLiteral("%1 match%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("es"));
}

QString regexSummaryText(int matchCount, int matchedLineCount) {
    return QStringLiteral("%1 in %2 line%3")
        .arg(regexMatchCountText(matchCount))
        .arg(matchedLineCount)
        .arg(matchedLineCount == 1 ? QString() : QStringLiteral("s"));
}

void writeRegexResultCards(QTextDocument* document, const RegexTesterResult& result, const RegexResultsLook& look) {
    document->clear();
    QTextCursor cursor(document);
    // Groups the insertions into one edit, so the document doesn't announce a change after each of
    // them.
    cursor.beginEditBlock();
    // Line numbers come from the position in `rows`, so the rows must be in the order of the
    // sample's lines.
    for (int i = 0; i < result.rows.size(); ++i) writeCard(cursor, i + 1, result.rows[i], look, i == 0);
    cursor.endEditBlock();
}

}  // namespace vlx
