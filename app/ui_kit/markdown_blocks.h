#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vlx {

// The line grammars of the two small markdown renderers, without any view:
// the views turn these blocks and runs into widgets.

// One piece of inline text, bold or not.
struct InlineRun {
    QString text;
    bool bold = false;
    bool operator==(const InlineRun&) const = default;
};

// --- Release notes ---

enum class ChangelogBlockKind { Heading2, Heading3, Bullet };

struct ChangelogBlock {
    ChangelogBlockKind kind;
    QString text;
    bool operator==(const ChangelogBlock&) const = default;
};

// Joins indented lines that follow a "- " bullet onto that bullet; a blank
// line ends the bullet.
QStringList joinBulletContinuations(const QStringList& lines);

// The blocks the release notes show: second- and third-level headings and
// bullets; every other line is dropped.
QList<ChangelogBlock> changelogBlocks(const QString& text);

// Bold runs between "**" pairs, plain runs around them; an unpaired "**"
// stays as typed.
QList<InlineRun> changelogInlineRuns(const QString& line);

// --- Long documents ---

enum class MarkdownBlockKind { Gap, Divider, Heading1, Heading2, Heading3, Bullet, Paragraph };

struct MarkdownBlock {
    MarkdownBlockKind kind;
    QString text;  // for a bullet, the text after its marker
    bool operator==(const MarkdownBlock&) const = default;
};

// Joins wrapped lines into paragraph entries; list items, headings, table rows
// and rules stand alone, and an empty entry marks each blank line.
QStringList joinMarkdownParagraphs(const QString& text);

QList<MarkdownBlock> markdownBlocks(const QString& text);

// Links keep only their text; bold between "**" pairs. The last plain run is
// always present, even when empty.
QList<InlineRun> markdownInlineRuns(const QString& line);

}  // namespace vlx
