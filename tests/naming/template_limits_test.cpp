/*
 * Drives the expander with oversized numbers, long texts and deep nesting, and checks that it
 * stops in a defined way. There are two outcomes to tell apart. A single token with an unusable
 * number or too many levels around it stays as written, and the rest still expands. A total result
 * longer than the cap is dropped as a whole: expandTemplateWithinCap then returns the unchanged
 * subject and sets overCap.
 */
#include "app/naming/templates/template_expander.h"
#include "app/naming/templates/template_text.h"

#include <gtest/gtest.h>

// Templates and names come from imported profiles, language-model replies and
// the file system; whatever they hold, an expansion ends with a bounded text.

namespace {

using vlx::TemplateInputs;

TemplateInputs subjectInputs(const QString& subject) {
    TemplateInputs in;
    in.subject = subject;
    return in;
}

TEST(TemplateLimits, AFileNamedLikeATemplateDoesNotGrow) {
    const QString hostile = QStringLiteral("{name}{name}{name}");
    const auto result = vlx::expandTemplateWithinCap(QStringLiteral("{name}{name}"), subjectInputs(hostile));
    EXPECT_FALSE(result.overCap);
    EXPECT_EQ(result.text, hostile + hostile);
}

TEST(TemplateLimits, WidthsPastTheCapOrTheIntegerRangeStayAsWritten) {
    TemplateInputs in = subjectInputs(QStringLiteral("7"));
    in.counter = 7;
    for (const QString& token :
         {QStringLiteral("{pad:999999999}"), QStringLiteral("{pad:256}"),
          QStringLiteral("{counter:99999999999999999999}"), QStringLiteral("{counter:256:1}"),
          QStringLiteral("{counter:3:99999999999999999999}"), QStringLiteral("{left:99999999999999999999}"),
          QStringLiteral("{mid:1:99999999999999999999}"), QStringLiteral("{parent:99999999999999999999}")}) {
        EXPECT_EQ(vlx::expandTemplate(token, in), token);
    }
    // 255 is the largest width accepted: 254 zeros and the 7.
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{pad:255}"), in), QString(254, u'0') + u'7');
    in.counter = std::numeric_limits<qint64>::max();
    // Starting at 2, the largest counter would give a number one past the 64-bit range, so the
    // token stays as written instead of wrapping to a negative number.
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{counter:1:2}"), in), QStringLiteral("{counter:1:2}"));
    // This number still fits 64 bits, so it is a valid length and the cut simply takes the whole
    // subject.
    EXPECT_EQ(vlx::expandTemplate(QStringLiteral("{left:9223372036854775807}"), in), QStringLiteral("7"));
}

TEST(TemplateLimits, AnOutputPastTheCapKeepsTheSubjectAndSaysSo) {
    const QString subject(4096, u'a');
    // An x goes before, between and after the 4096 characters, which makes 8193.
    const auto inserted = vlx::expandTemplateWithinCap(QStringLiteral("{replace::x}"), subjectInputs(subject));
    EXPECT_TRUE(inserted.overCap);
    EXPECT_EQ(inserted.text, subject);

    const auto nested = vlx::expandTemplateWithinCap(QStringLiteral("{replace::{replace::{replace::{name}}}}"),
                                                     subjectInputs(QString(64, u'b')));
    EXPECT_TRUE(nested.overCap);

    // Two copies of 2049 characters are 4098, just past the cap of 4096; the next check shows that
    // exactly 4096 is still accepted.
    const auto doubled = vlx::expandTemplateWithinCap(QStringLiteral("{name}{name}"), subjectInputs(QString(2049, u'c')));
    EXPECT_TRUE(doubled.overCap);
    EXPECT_EQ(doubled.text, QString(2049, u'c'));

    const auto exact = vlx::expandTemplateWithinCap(QStringLiteral("{name}"), subjectInputs(subject));
    EXPECT_FALSE(exact.overCap);
    EXPECT_EQ(exact.text, subject);

    // The cap counts code points: 4096 of them take 8192 units.
    QString wide;
    for (int i = 0; i < 4096; ++i) wide += QStringLiteral("\U0001F600");
    EXPECT_EQ(vlx::codePointCount(wide), 4096);
    EXPECT_FALSE(vlx::expandTemplateWithinCap(QStringLiteral("{name}"), subjectInputs(wide)).overCap);
    EXPECT_TRUE(vlx::expandTemplateWithinCap(QStringLiteral("{name}x"), subjectInputs(wide)).overCap);
    EXPECT_TRUE(vlx::expandTemplateWithinCap(QStringLiteral("{upper:") + QString(4096, u'\u00df') + u'}',
                                             subjectInputs({}))
                    .overCap);
}

TEST(TemplateLimits, DeepNestingEndsAndKeepsTheOuterLevelsAsWritten) {
    QString deep;
    // "{u" starts no known token, so these levels cost nesting depth but stay as text around the
    // expanded {name}.
    for (int i = 0; i < 1000; ++i) deep += QStringLiteral("{u");
    const QString tail = QString(1000, u'}');
    EXPECT_EQ(vlx::expandTemplate(deep + QStringLiteral("{name}") + tail, subjectInputs(QStringLiteral("x"))),
              deep + u'x' + tail);

    QString deepUpper;
    for (int i = 0; i < 1000; ++i) deepUpper += QStringLiteral("{upper:");
    const auto tooLong =
        vlx::expandTemplateWithinCap(deepUpper + QStringLiteral("{name}") + tail, subjectInputs(QStringLiteral("x")));
    // The levels past the nesting limit stay as written, and their "{upper:" openings alone are
    // longer than the cap.
    EXPECT_TRUE(tooLong.overCap);
    EXPECT_EQ(tooLong.text, QStringLiteral("x"));

    QString twenty = QStringLiteral("{name}");
    // Starts at 1 because the {name} in the middle is itself one level, so the finished template
    // has exactly the permitted depth.
    for (int i = 1; i < vlx::kMaxTemplateNesting; ++i) twenty = QStringLiteral("{upper:") + twenty + u'}';
    EXPECT_EQ(vlx::expandTemplate(twenty, subjectInputs(QStringLiteral("x"))), QStringLiteral("X"));
    const QString twentyOne = QStringLiteral("{lower:") + twenty + u'}';
    // One level too many switches off only the outermost token; the levels inside it still expand
    // and give the X.
    EXPECT_EQ(vlx::expandTemplate(twentyOne, subjectInputs(QStringLiteral("x"))), QStringLiteral("{lower:X}"));

    const QString braces = QString(1000, u'{') + QString(1000, u'}');
    EXPECT_EQ(vlx::expandTemplate(braces, subjectInputs(QStringLiteral("x"))), braces);
}

TEST(TemplateLimits, ALongTemplateOrSubjectEndsBounded) {
    QString manyNames;
    for (int i = 0; i < 5000; ++i) manyNames += QStringLiteral("{name}");
    const auto many = vlx::expandTemplateWithinCap(manyNames, subjectInputs(QString(4096, u'n')));
    EXPECT_TRUE(many.overCap);
    const auto longInput =
        vlx::expandTemplateWithinCap(QStringLiteral("{left:10}{if:{name}:a:b}{pad:5}"), subjectInputs(QString(4000, u'z')));
    EXPECT_FALSE(longInput.overCap);
    // The parts are 10 characters from {left}, the "a" chosen because the name is not empty, and
    // 4000 from {pad}, which never shortens.
    EXPECT_EQ(longInput.text.size(), 10 + 1 + 4000);
}

}  // namespace
