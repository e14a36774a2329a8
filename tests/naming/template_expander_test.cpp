/*
 * Expands templates against a set of inputs and compares the resulting text, from single tokens up
 * to nested ones. Each test fills a TemplateInputs with just the values its tokens read, then
 * calls expandTemplate. A token that is unknown, malformed or lacks a needed date is expected back
 * exactly as written, while an absent path or title gives empty text. The later tests check that
 * inserted values are not expanded again and that lengths count code points, not QString units.
 */
#include "app/naming/templates/template_expander.h"
#include "app/naming/templates/template_text.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using vlx::TemplateInputs;

// Sets only the subject and the extension. The counter, dates, path and regex match keep their
// defaults until a test assigns them.
TemplateInputs inputsFor(const QString& subject, const QString& extension = {}) {
    TemplateInputs in;
    in.subject = subject;
    in.extension = extension;
    return in;
}

// Where expected equals templateText, the row states that the token is left alone.
struct TokenCase {
    const char16_t* templateText;
    const char16_t* subject;
    const char16_t* extension;
    qint64 counter;
    const char16_t* expected;
};

class TemplateTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TemplateTokens, ExpandToTheirValue) {
    const auto& c = GetParam();
    TemplateInputs in = inputsFor(QString::fromUtf16(c.subject), QString::fromUtf16(c.extension));
    in.counter = c.counter;
    EXPECT_EQ(vlx::expandTemplate(QString::fromUtf16(c.templateText), in), QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.templateText).toStdString();
}

// The counter is offset from its start value: {counter:3:10} with counter 1 gives 10 + 1 - 1,
// padded to "010". In {replace:_:x:y} only the first colon after the search text separates, so
// "a_b" becomes "ax:yb". An {if} whose first word is no known operator, or has too few arguments
// for one, tests that word for being non-blank: {if:x:a:b:c} and {if:eq:a:b} both give "a", while
// the blank in {if: :a:b:c} selects the rest, "b:c".
INSTANTIATE_TEST_SUITE_P(
    Forms, TemplateTokens,
    ::testing::Values(
        TokenCase{u"{name}", u"Trip", u".jpg", 1, u"Trip"}, TokenCase{u"{ext}", u"Trip", u".jpg", 1, u".jpg"},
        TokenCase{u"{EXT}", u"Trip", u".jpg", 1, u"jpg"}, TokenCase{u"[{ext}{EXT}]", u"README", u"", 1, u"[]"},
        TokenCase{u"a{trim}b{meta:title}c{tag:anything}", u"x", u"", 1, u"abc"},
        TokenCase{u"{if:{meta:title}:{meta:title}:{name}}", u"Trip", u"", 1, u"Trip"},
        TokenCase{u"{clean}", u"Caf\u00e9 (2019)!", u"", 1, u"Caf 2019"}, TokenCase{u"{counter}", u"x", u"", 42, u"42"},
        TokenCase{u"{counter:3}", u"x", u"", 7, u"007"}, TokenCase{u"{counter:3:10}", u"x", u"", 1, u"010"},
        TokenCase{u"{counter:2}", u"x", u"", 123, u"123"}, TokenCase{u"{left:20}", u"abcde", u"", 1, u"abcde"},
        TokenCase{u"[{right:0}]", u"abcde", u"", 1, u"[]"}, TokenCase{u"{right:2}", u"abcde", u"", 1, u"de"},
        TokenCase{u"{mid:2:100}", u"abcdef", u"", 1, u"cdef"}, TokenCase{u"[{mid:9:1}]", u"abc", u"", 1, u"[]"},
        TokenCase{u"{left:3}{ext}", u"Holiday", u".mov", 1, u"Hol.mov"}, TokenCase{u"{pad:5}", u"42", u"", 1, u"00042"},
        TokenCase{u"{pad:1}", u"42", u"", 1, u"42"}, TokenCase{u"{pad:2:05}", u"42", u"", 1, u"{pad:2:05}"},
        TokenCase{u"{replace:_: }", u"a_b_c", u"", 1, u"a b c"},
        TokenCase{u"{replace:_:x:y}", u"a_b", u"", 1, u"ax:yb"}, TokenCase{u"{replace::-}", u"ab", u"", 1, u"-a-b-"},
        TokenCase{u"{replace:-}", u"a-b", u"", 1, u"{replace:-}"},
        TokenCase{u"{upper:{name}}", u"holiday", u"", 1, u"HOLIDAY"}, TokenCase{u"{lower:AbC}", u"x", u"", 1, u"abc"},
        TokenCase{u"{title:the lord of the rings}", u"x", u"", 1, u"The Lord of the Rings"},
        TokenCase{u"{if:eq:{EXT}:mkv:Matroska:Other}", u"a", u".mkv", 1, u"Matroska"},
        TokenCase{u"{if:eq:{EXT}:mkv:Matroska:Other}", u"a", u".MKV", 1, u"Other"},
        TokenCase{u"{if:contains:{name}:COPY:yes:no}", u"my copy", u"", 1, u"yes"},
        TokenCase{u"{if:gt:{name}:100:big:small}", u"1080p", u"", 1, u"big"},
        TokenCase{u"{if:gt:{name}:100:big:small}", u"tiny", u"", 1, u"small"},
        TokenCase{u"{if:not:{parent}:root:sub}", u"x", u"", 1, u"root"}, TokenCase{u"{if:eq:a:b}", u"x", u"", 1, u"a"},
        TokenCase{u"{if:x:a:b:c}", u"x", u"", 1, u"a"}, TokenCase{u"{if: :a:b:c}", u"x", u"", 1, u"b:c"},
        TokenCase{u"[{if:a:b}]", u"x", u"", 1, u"[]"}, TokenCase{u"{$1}", u"x", u"", 1, u"{$1}"},
        TokenCase{u"{parent}", u"x", u"", 1, u""},
        TokenCase{u"{Name}{ }{nosuch}{}", u"x", u"", 1, u"{Name}{ }{nosuch}{}"},
        TokenCase{u"{upper:{Name}}", u"x", u"", 1, u"{upper:{Name}}"}, TokenCase{u"{name", u"x", u"", 1, u"{name"},
        TokenCase{u"}{name}}", u"x", u"", 1, u"}x}"}, TokenCase{u"{a{name}", u"x", u"", 1, u"{ax"}));

// The inputs are filled in step by step, and the order matters: the first {fdate} check has to run
// while fileDate is still unset.
TEST(TemplateExpander, FileDateAndPathTokensNeedTheirInputs) {
    TemplateInputs in = inputsFor(QStringLiteral("ep"), QStringLiteral(".mkv"));
    in.now = QDateTime(QDate(2026, 3, 20), QTime(14, 30, 52));
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{date:yyyy-MM-dd_HHmmss}"), in), QStringLiteral("2026-03-20_143052"));
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{fdate:yyyy}"), in), QStringLiteral("{fdate:yyyy}"));
    in.fileDate = QDateTime(QDate(2019, 7, 4), QTime(8, 5, 0));
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{fdate:yy.MM.dd} {name}{ext}"), in),
              QStringLiteral("19.07.04 ep.mkv"));
    // Having a file date is not enough; a pattern that the date formatter refuses leaves the token
    // as written.
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{fdate:yyyy-II-dd}"), in), QStringLiteral("{fdate:yyyy-II-dd}"));

    in.filePath = QStringLiteral("D:\\Media\\TV\\Show\\ep.mkv");
    // Levels count upwards from the file's own folder: 1 is "Show", 2 "TV", 3 "Media", 4 "D:". A
    // level of 0 is read as 1, and one beyond the top gives the topmost part.
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{parent}|{folder}|{parent:2}|{parent:0}|{parent:99}"), in),
              QStringLiteral("Show|Show|TV|Show|D:"));
    in.filePath = QStringLiteral("/media/tv/Show/ep.mkv");
    // With a leading slash the topmost part is the empty text before it, so level 4 and anything
    // above give nothing.
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{parent:3}|{parent:4}|{parent:5}"), in), QStringLiteral("media||"));
}

// The year is read both before and after the expansion, so the test also holds when the year
// changes while it runs.
TEST(TemplateExpander, TheDateTokenUsesTheClockWhenNoTimeIsGiven) {
    const int before = QDate::currentDate().year();
    const QString year = vlx::expandTemplate(QStringLiteral("{date:yyyy}"), inputsFor(QStringLiteral("x")));
    const int after = QDate::currentDate().year();
    EXPECT_TRUE(year == QString::number(before) || year == QString::number(after)) << year.toStdString();
}

TEST(TemplateExpander, GroupTokensReadTheMatchOfARegexReplace) {
    const QRegularExpression oneGroup(QStringLiteral("(\\d+)x"));
    TemplateInputs in = inputsFor(QStringLiteral("Show 3x07"));
    in.match = oneGroup.match(in.subject);
    // A group that the pattern does not have, like {$2} here, gives empty text, but a number too
    // large to be read as a group index leaves the token as written.
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("[{$0}|{$1}|{$2}|{$99999999999999999999}]"), in),
              QStringLiteral("[3x|3||{$99999999999999999999}]"));
    // Group 1 exists but takes no part in matching "b"; it counts as empty text.
    const QRegularExpression optionalGroup(QStringLiteral("(a)?(b)"));
    in.subject = QStringLiteral("b");
    in.match = optionalGroup.match(in.subject);
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("[{$1}{$2}]"), in), QStringLiteral("[b]"));
}

TEST(TemplateExpander, SubstitutedValuesAreNeverReadAsPlaceholders) {
    // A name that looks like a template must come back as it is, however often it is used.
    const QString hostile = QStringLiteral("{name}{name}{name}");
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{name}"), inputsFor(hostile)), hostile);
    // The inner {name} is expanded first and its value then put in capitals. The {NAME} parts in
    // the result are plain text from the file name, not tokens.
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{name} {upper:{name}}"), inputsFor(hostile)),
              hostile + QStringLiteral(" {NAME}{NAME}{NAME}"));
    TemplateInputs in = inputsFor(QStringLiteral("x"));
    // Here the folders themselves are named like tokens, so each of the two path tokens returns
    // text that would expand if it were read a second time.
    in.filePath = QStringLiteral("/films/{counter:3}/{parent}/clip.mkv");
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{parent}-{parent:2}"), in), QStringLiteral("{parent}-{counter:3}"));
    // A value that closes a brace of the template does not make a placeholder of it either.
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{lower:{name}x}"), inputsFor(QStringLiteral("{COUNTER"))),
              QStringLiteral("{counterx"));
}

TEST(TemplateExpander, CutsAndPaddingCountCodePoints) {
    const QString emoji = QStringLiteral("\U0001F600\U0001F601\U0001F602");  // three code points, six units
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{left:1}"), inputsFor(emoji)), QStringLiteral("\U0001F600"));
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{right:1}"), inputsFor(emoji)), QStringLiteral("\U0001F602"));
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{mid:1:1}"), inputsFor(emoji)), QStringLiteral("\U0001F601"));
    // Three code points padded to four need one zero. Counted in units the text would already be
    // six long and get none.
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{pad:4}"), inputsFor(emoji)), u'0' + emoji);
    // An empty search text inserts the replacement around each character. The emoji's two halves
    // must stay together, or the result would hold broken text.
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{replace::-}"), inputsFor(QStringLiteral("a\U0001F600"))),
              QStringLiteral("-a-\U0001F600-"));
}

// "of" stays small inside the title, but "the" is capitalised as the last word. The double blank
// in the second text is kept.
TEST(TemplateExpander, TitleCaseLowersTheRestOfEachWord) {
    EXPECT_EQ(vlx::toTitleCase(QStringLiteral("lord of the")), QStringLiteral("Lord of The"));
    EXPECT_EQ(vlx::toTitleCase(QStringLiteral("STAR  wars")), QStringLiteral("Star  Wars"));
    EXPECT_EQ(vlx::toTitleCase(QString()), QString());
}

TEST(TemplateExpander, EvaluatesOneTokenWithItsArgumentsAlreadyExpanded) {
    const TemplateInputs in = inputsFor(QStringLiteral("holiday"));
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{upper:holiday}"), in), QStringLiteral("HOLIDAY"));
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{nosuch}"), in), QStringLiteral("{nosuch}"));
    // A width of 256 is refused rather than reduced to the largest allowed one.
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{pad:256}"), in), QStringLiteral("{pad:256}"));
}

}  // namespace
