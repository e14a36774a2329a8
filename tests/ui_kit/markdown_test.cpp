/*
 * Pins down two small grammars, one for changelogs and one for longer documents, and the label
 * views built on them. The parser tests mostly compare whole lists of blocks or runs, so an extra
 * element fails as surely as a wrong one. The view tests build a widget, collect its labels and
 * undo their rich text, so they assert what a reader sees and not the markup that carries it.
 */
#include "app/ui_kit/markdown_blocks.h"
#include "app/ui_kit/markdown_views.h"

#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using vlx::ChangelogBlock;
using vlx::ChangelogBlockKind;
using vlx::InlineRun;
using vlx::MarkdownBlock;
using vlx::MarkdownBlockKind;

// A plain label is returned as it is, because reading it as HTML would swallow tags that were
// meant literally. Other labels go through QTextDocument, which drops real tags and turns escaped
// ones back into the characters shown.
QString visibleText(const QLabel* label) {
    if (label->textFormat() == Qt::PlainText) return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// The texts keep the order in which findChildren returns the labels; ChangelogShowsOnlyItsBlocks
// depends on it when it compares a whole list.
QStringList visibleTexts(const QWidget* view) {
    QStringList texts;
    for (const QLabel* label : view->findChildren<QLabel*>()) texts.append(visibleText(label));
    return texts;
}

TEST(Changelog, KeepsHeadingsAndJoinedBulletsOnly) {
    const QString text = QStringLiteral("# Velmora 2\n## Fixes\n- One\n  two\n\nplain line\n#### deep\n1. numbered");
    // Eight lines give two blocks. Headings of level one and four, the plain line and the numbered
    // item are dropped, while the indented "two" joins its bullet.
    EXPECT_EQ(vlx::changelogBlocks(text),
              (QList<ChangelogBlock>{{ChangelogBlockKind::Heading2, QStringLiteral("Fixes")},
                                     {ChangelogBlockKind::Bullet, QStringLiteral("One two")}}));
}

TEST(Changelog, BlankLineEndsABulletAndLineEndsAreAllBreaks) {
    EXPECT_EQ(vlx::joinBulletContinuations({QStringLiteral("- a  "), QStringLiteral("\tb"), QStringLiteral("   c")}),
              QStringList{QStringLiteral("- a b c")});
    // After the blank line the indented b has no bullet to join, so it is dropped. Three is found
    // as a heading only if the lone carriage return before it ends a line.
    EXPECT_EQ(vlx::changelogBlocks(QStringLiteral("- a\r\n\r\n  b\r### Three\n")),
              (QList<ChangelogBlock>{{ChangelogBlockKind::Bullet, QStringLiteral("a")},
                                     {ChangelogBlockKind::Heading3, QStringLiteral("Three")}}));
}

TEST(Changelog, InlineBoldRuns) {
    EXPECT_EQ(vlx::changelogInlineRuns(QStringLiteral("**Faster** scans and **less** memory")),
              (QList<InlineRun>{{QStringLiteral("Faster"), true},
                                {QStringLiteral(" scans and "), false},
                                {QStringLiteral("less"), true},
                                {QStringLiteral(" memory"), false}}));
    // Stars without a partner stay in the text as typed.
    EXPECT_EQ(vlx::changelogInlineRuns(QStringLiteral("a ** b")),
              (QList<InlineRun>{{QStringLiteral("a ** b"), false}}));
    EXPECT_TRUE(vlx::changelogInlineRuns(QString()).isEmpty());
}

TEST(MarkdownDocument, JoinsParagraphsAndListItems) {
    const QString text =
        QStringLiteral("First line\nsecond line\n\n- item\n  continues\n2) numbered\nafter\n| a | b |\n---\n");
    // A list item here takes in the next line even without an indent, as "after" shows. The table
    // row and the rule stay on their own lines, and the final newline leaves one empty entry.
    EXPECT_EQ(vlx::joinMarkdownParagraphs(text),
              (QStringList{QStringLiteral("First line second line"), QString(), QStringLiteral("- item continues"),
                           QStringLiteral("2) numbered after"), QStringLiteral("| a | b |"), QStringLiteral("---"),
                           QString()}));
    // Carriage returns vanish with the trailing white space.
    QString crlf = text;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    EXPECT_EQ(vlx::markdownBlocks(crlf), vlx::markdownBlocks(text));
}

TEST(MarkdownDocument, HeadingsByTheirMarks) {
    // Right under a paragraph line, an indented heading is a continuation and its mark stays in
    // the text.
    EXPECT_EQ(vlx::joinMarkdownParagraphs(QStringLiteral("para\n  # indented")),
              QStringList{QStringLiteral("para # indented")});
    // A mark needs a space after it, so #word is a paragraph, and so is a line with five marks.
    // Four marks fall back to level three. Each blank line gives a gap.
    EXPECT_EQ(vlx::markdownBlocks(QStringLiteral("\n# Title\n\n#word\n##### five\n### Three\n#### Four\n* star")),
              (QList<MarkdownBlock>{{MarkdownBlockKind::Gap, QString()},
                                    {MarkdownBlockKind::Heading1, QStringLiteral("Title")},
                                    {MarkdownBlockKind::Gap, QString()},
                                    {MarkdownBlockKind::Paragraph, QStringLiteral("#word")},
                                    {MarkdownBlockKind::Paragraph, QStringLiteral("##### five")},
                                    {MarkdownBlockKind::Heading3, QStringLiteral("Three")},
                                    {MarkdownBlockKind::Heading3, QStringLiteral("Four")},
                                    {MarkdownBlockKind::Bullet, QStringLiteral("star")}}));
    // An indented heading between blank lines stands alone and keeps its marks.
    EXPECT_EQ(vlx::markdownBlocks(QStringLiteral("\n   # Alone\n")).at(1),
              (MarkdownBlock{MarkdownBlockKind::Heading1, QStringLiteral("Alone")}));
}

TEST(MarkdownDocument, LinksShowOnlyTheirText) {
    // The link's text merges with the plain text around it into one run. An empty plain run
    // follows when the text ends in bold.
    EXPECT_EQ(vlx::markdownInlineRuns(QStringLiteral("See [the terms](https://x.test/t) and **this**")),
              (QList<InlineRun>{
                  {QStringLiteral("See the terms and "), false}, {QStringLiteral("this"), true}, {QString(), false}}));
}

// Markup in the text is shown as typed: nothing but the two grammars is read.
TEST(MarkdownViews, EscapeEverythingThatIsNotMarkdown) {
    // The ready-made entity matters as well: unless its ampersand is escaped again, it would show
    // as a single character and the contains checks would fail.
    const QString hostile = QStringLiteral("<b>bold?</b> <img src=\"file:///etc/passwd\"> &amp; <a href=x>link</a>");
    vlx::ChangelogView changelog(QStringLiteral("## <i>Head</i>\n- ") + hostile + QStringLiteral(" **<u>x</u>**"));
    const QStringList changelogTexts = visibleTexts(&changelog);
    EXPECT_TRUE(changelogTexts.contains(QStringLiteral("<i>Head</i>")));
    EXPECT_TRUE(changelogTexts.contains(hostile + QStringLiteral(" <u>x</u>")));

    vlx::MarkdownDocumentView document(QStringLiteral("# <script>t</script>\n") + hostile + QStringLiteral("\n- <br>"));
    const QStringList documentTexts = visibleTexts(&document);
    EXPECT_TRUE(documentTexts.contains(QStringLiteral("<script>t</script>")));
    EXPECT_TRUE(documentTexts.contains(hostile));
    EXPECT_TRUE(documentTexts.contains(QStringLiteral("<br>")));
    // Looks at the raw text of rich labels only; a plain label may hold the same characters, since
    // Qt does not parse them.
    for (const QLabel* label : document.findChildren<QLabel*>()) {
        if (label->textFormat() == Qt::RichText) {
            EXPECT_FALSE(label->text().contains(QStringLiteral("<img")));
        }
    }
}

TEST(MarkdownViews, ChangelogShowsOnlyItsBlocks) {
    vlx::ChangelogView view(QStringLiteral("# Title\n## Fixes\n- **One** two\nplain"));
    EXPECT_EQ(visibleTexts(&view), (QStringList{QStringLiteral("Fixes"), QStringLiteral("One two")}));
}

}  // namespace
