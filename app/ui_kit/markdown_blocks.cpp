/*
 * Parses two markdown dialects line by line into blocks, and single lines into bold and plain
 * runs. In both dialects wrapped lines are joined first, then each joined entry is classified by
 * its prefix. The release-note side drops what it does not recognise, while the document side
 * turns it into a paragraph. Inline parsing is a separate step, applied to a block's text by the
 * caller.
 */
#include "app/ui_kit/markdown_blocks.h"

#include <QRegularExpression>

namespace vlx {
namespace {

const QRegularExpression& boldPattern() {
    // The lazy match ends at the nearest closing pair, so "**a** b **c**" gives two bold runs. It
    // needs at least one character between the pairs, so "****" does not match.
    static const QRegularExpression pattern(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    return pattern;
}

QString trimmedRight(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace()) --end;
    return line.left(end);
}

bool startsWithSpaceOrTab(const QString& line) {
    return line.startsWith(u' ') || line.startsWith(u'\t');
}

// Splits a line into plain and bold runs; `keepEmptyTail` keeps a final empty
// plain run.
QList<InlineRun> boldRuns(const QString& line, bool keepEmptyTail) {
    QList<InlineRun> runs;
    qsizetype position = 0;
    QRegularExpressionMatchIterator matches = boldPattern().globalMatch(line);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // "Use **Save** now" gives plain "Use ", bold "Save" and plain " now"; a match with no
        // text before it adds no empty run.
        if (match.capturedStart() > position)
            runs.append({line.mid(position, match.capturedStart() - position), false});
        runs.append({match.captured(1), true});
        position = match.capturedEnd();
    }
    const QString tail = line.mid(position);
    // "**x**" leaves an empty tail, which is kept only on request.
    if (!tail.isEmpty() || keepEmptyTail) runs.append({tail, false});
    return runs;
}

}  // namespace

QStringList joinBulletContinuations(const QStringList& lines) {
    QStringList kept;
    bool inBullet = false;
    for (const QString& line : lines) {
        // inBullet is true only after an append, so kept.last() exists. "- one" followed by "
        // two" becomes "- one two", and an indented "- " line is joined the same way.
        if (inBullet && startsWithSpaceOrTab(line) && !line.trimmed().isEmpty()) {
            kept.last() = trimmedRight(kept.last()) + u' ' + line.trimmed();
            continue;
        }
        kept.append(line);
        inBullet = line.startsWith(QStringLiteral("- "));
    }
    return kept;
}

QList<ChangelogBlock> changelogBlocks(const QString& text) {
    // "\r\n" comes first so that a Windows line end counts as one break, not two.
    static const QRegularExpression lineBreaks(QStringLiteral("\\r\\n|\\r|\\n"));
    QList<ChangelogBlock> blocks;
    for (const QString& line : joinBulletContinuations(text.split(lineBreaks))) {
        if (line.startsWith(QStringLiteral("# "))) continue;  // the dialog shows its own title
        // Each prefix includes its space, so "### x" does not match "## ".
        if (line.startsWith(QStringLiteral("## "))) {
            blocks.append({ChangelogBlockKind::Heading2, line.mid(3).trimmed()});
        } else if (line.startsWith(QStringLiteral("### "))) {
            blocks.append({ChangelogBlockKind::Heading3, line.mid(4).trimmed()});
        } else if (line.startsWith(QStringLiteral("- "))) {
            blocks.append({ChangelogBlockKind::Bullet, line.mid(2).trimmed()});
        }
    }
    return blocks;
}

QList<InlineRun> changelogInlineRuns(const QString& line) {
    return boldRuns(line, false);
}

QStringList joinMarkdownParagraphs(const QString& text) {
    static const QRegularExpression numberedItem(QStringLiteral("^[0-9]+[.)]\\s"));
    QStringList entries;
    QString buffer;
    auto flush = [&] {
        if (!buffer.isEmpty()) entries.append(buffer);
        buffer.clear();
    };
    // Splitting at "\n" alone can leave a "\r" at the line end, where trimmedRight() removes it as
    // white space.
    for (const QString& raw : text.split(u'\n')) {
        const QString line = trimmedRight(raw);
        const QString trimmed = line.trimmed();
        if (line.isEmpty()) {
            flush();
            entries.append(QString());
        } else if (line.startsWith(u'#') || trimmed.startsWith(u'|') || trimmed == u"---") {
            flush();
            entries.append(trimmed == u"---" ? trimmed : line);
        } else if (trimmed.startsWith(QStringLiteral("- ")) || trimmed.startsWith(QStringLiteral("* ")) ||
                   numberedItem.match(trimmed).hasMatch()) {
            flush();
            // The item waits in the buffer so that plain lines after it can join: "1. first" and
            // "more" become "1. first more".
            buffer = trimmed;
        } else {
            if (!buffer.isEmpty()) buffer += u' ';
            buffer += trimmed;
        }
    }
    // The text need not end with a blank line, so the last entry may still be in the buffer.
    flush();
    return entries;
}

QList<MarkdownBlock> markdownBlocks(const QString& text) {
    static const QRegularExpression headingMarks(QStringLiteral("^#+ "));
    QList<MarkdownBlock> blocks;
    for (const QString& entry : joinMarkdownParagraphs(text)) {
        if (entry.isEmpty()) {
            blocks.append({MarkdownBlockKind::Gap, QString()});
        } else if (entry == u"---") {
            blocks.append({MarkdownBlockKind::Divider, QString()});
        } else if (entry.startsWith(QStringLiteral("# "))) {
            blocks.append({MarkdownBlockKind::Heading1, entry.mid(2)});
        } else if (entry.startsWith(QStringLiteral("## "))) {
            blocks.append({MarkdownBlockKind::Heading2, entry.mid(3)});
        } else if (entry.startsWith(QStringLiteral("### ")) || entry.startsWith(QStringLiteral("#### "))) {
            // Three and four marks share one heading level; five or more fall through to a
            // paragraph. remove() changes its string, hence the copy of the const entry.
            blocks.append({MarkdownBlockKind::Heading3, QString(entry).remove(headingMarks)});
        } else if (entry.startsWith(QStringLiteral("- ")) || entry.startsWith(QStringLiteral("* "))) {
            blocks.append({MarkdownBlockKind::Bullet, entry.mid(2)});
        } else {
            blocks.append({MarkdownBlockKind::Paragraph, entry});
        }
    }
    return blocks;
}

QList<InlineRun> markdownInlineRuns(const QString& line) {
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]+)\\]\\([^)]*\\)"));
    // Links are replaced first so that bold inside link text is still found: "[**a**](b)" becomes
    // "**a**" and then a bold run.
    return boldRuns(QString(line).replace(link, QStringLiteral("\\1")), true);
}

}  // namespace vlx
