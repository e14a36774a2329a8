#include "app/naming/rules/rule_validation.h"
#include "app/naming/rules/profile_document.h"
#include "app/naming/rules/rule_json.h"
#include "tests/support/refusal_text.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using vlx::RenameProfile;
using vlx::RenameRule;
using vlx::RenameRuleType;
using vlx::RuleImportSeverity;
using vlx::RuleIssue;

QStringList lines(const vlx::ProfileValidationReport& report) {
    QStringList out;
    for (const RuleIssue& issue : report.issues) out << vlx::formatRuleIssue(issue);
    return out;
}

TEST(DestinationGuard, TheFirstFittingTestGivesItsMessage) {
    const QString nul = QStringLiteral("destination template contains a null byte");
    const QString control = QStringLiteral("destination template contains control characters");
    const QString parent = QStringLiteral("destination template contains parent traversal (..)");
    const QString windows = QStringLiteral("destination template uses an absolute Windows path");
    const QString absolute = QStringLiteral("destination template uses an absolute path");
    const QString reserved =
        QStringLiteral("destination template contains a Windows reserved name (CON, PRN, NUL, COM*, LPT*)");
    const QString colon =
        QStringLiteral("destination template contains a colon in a path segment (NTFS alternate data stream marker)");
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {QStringLiteral("Shows/{parent}/"), std::nullopt},
        {QStringLiteral("Shows\t{year}\n"), std::nullopt},
        {QStringLiteral("a..b/..c/d.."), std::nullopt},
        {QStringLiteral("Media/console/comic/COM10"), std::nullopt},
        {QStringLiteral("..\\x"), parent},
        {QStringLiteral("a/.."), parent},
        {QStringLiteral("a\\..\\b"), parent},
        {QStringLiteral(".."), parent},
        {QStringLiteral("C:\\Media"), windows},
        {QStringLiteral("c:/Media"), windows},
        {QStringLiteral("/srv/media"), absolute},
        {QStringLiteral("\\\\server\\share"), absolute},
        {QStringLiteral("Media/con.txt/"), reserved},
        {QStringLiteral("lpt1"), reserved},
        {QStringLiteral("a\\Aux"), reserved},
        {QStringLiteral("Media/a:b"), colon},
        {QStringLiteral("C:x"), colon},
        // Earlier tests win over later ones.
        {QStringLiteral("/..") + QChar(0), nul},
        {QStringLiteral("../a") + QChar(0x1f), control},
        {QStringLiteral("a") + QChar(0x7f), control},
        {QStringLiteral("C:\\.."), parent},
        {QStringLiteral("/con"), absolute},
        {QStringLiteral("nul/a:b"), reserved},
    };
    for (const auto& [destination, message] : cases) {
        SCOPED_TRACE(destination.toStdString());
        EXPECT_EQ(vlx::refusalText(vlx::checkDestinationTemplate(destination)), message);
    }
}

TEST(RuleValidation, ReportsEachRuleFieldInOrderWithItsSeverity) {
    RenameRule brokenRearrange;
    brokenRearrange.type = RenameRuleType::Rearrange;
    brokenRearrange.pattern = QStringLiteral("(unclosed");
    brokenRearrange.fileFilter = QStringLiteral("(a+)+");
    RenameRule risky;
    risky.type = RenameRuleType::Rearrange;
    risky.pattern = QStringLiteral("(ab|a)*");
    risky.conditionOperator = QStringLiteral("matches");
    risky.conditionValue = QStringLiteral(".*a.*b.*c");
    risky.destinationTemplate = QStringLiteral("..\\x");
    RenameRule notMatches;
    notMatches.conditionOperator = QStringLiteral("contains");
    notMatches.conditionValue = QStringLiteral("[");
    RenameRule tooLong;
    tooLong.type = RenameRuleType::Template;
    tooLong.pattern = QString(1001, u'a');
    RenameProfile profile;
    profile.name = QStringLiteral("Tidy");
    vlx::setProfileRules(profile, {RenameRule{}, brokenRearrange, risky, notMatches, tooLong});

    const auto report = vlx::validateRenameProfile(profile);
    EXPECT_EQ(lines(report),
              (QStringList{
                  QStringLiteral("[ERROR] \"Tidy\" rule #2 (pattern): Invalid regex pattern"),
                  QStringLiteral("[WARN] \"Tidy\" rule #2 (fileFilter): Warning: nested quantifiers can cause "
                                 "catastrophic backtracking"),
                  QStringLiteral("[WARN] \"Tidy\" rule #3 (pattern): Warning: overlapping alternatives with "
                                 "quantifier can cause exponential matching"),
                  QStringLiteral("[WARN] \"Tidy\" rule #3 (conditionValue): Warning: multiple .* in a pattern can be "
                                 "very slow on long inputs"),
                  QStringLiteral("[ERROR] \"Tidy\" rule #3 (destinationTemplate): destination template contains "
                                 "parent traversal (..)"),
              }));
    EXPECT_TRUE(report.hasErrors());
    EXPECT_TRUE(report.hasWarnings());
    EXPECT_EQ(report.issues[0], (RuleIssue{RuleImportSeverity::Error, QStringLiteral("Tidy"), 1,
                                           QStringLiteral("pattern"), QStringLiteral("Invalid regex pattern")}));

    // The 1001-character pattern was cut to 1000 when the rules were read back.
    QList<RuleIssue> direct;
    vlx::validateRenameRule(QStringLiteral("Tidy"), 4, tooLong, direct);
    ASSERT_EQ(direct.size(), 1);
    EXPECT_EQ(vlx::formatRuleIssue(direct[0]),
              QStringLiteral("[ERROR] \"Tidy\" rule #5 (pattern): Pattern too long (max 1000 characters)"));

    vlx::setProfileRules(profile, {risky});
    profile.rulesJson.replace(QStringLiteral("..\\\\x"), QStringLiteral("x"));
    const auto warningsOnly = vlx::validateRenameProfile(profile);
    EXPECT_TRUE(warningsOnly.hasWarnings());
    EXPECT_FALSE(warningsOnly.hasErrors());
    vlx::setProfileRules(profile, {});
    EXPECT_TRUE(vlx::validateRenameProfile(profile).issues.isEmpty());
}

TEST(RuleValidation, AnImportedRuleWithABrokenFileFilterIsAnErrorNotARuleForEveryFile) {
    nlohmann::ordered_json document = {
        {"schema", "vlx-rename-profile"},
        {"name", "Photos only"},
        {"rules", {{{"type", "template"}, {"replacement", "IMG {name}"}, {"fileFilter", "\\.(jpg|png$"}}}},
    };
    const auto imported = vlx::importRenameProfilesFile(QString::fromStdString(document.dump()), QDateTime());
    ASSERT_TRUE(imported.has_value());
    ASSERT_EQ(imported->size(), 1u);
    const auto report = vlx::validateRenameProfile(imported->front());
    ASSERT_EQ(report.issues.size(), 1);
    EXPECT_EQ(vlx::formatRuleIssue(report.issues[0]),
              QStringLiteral("[ERROR] \"Photos only\" rule #1 (fileFilter): Invalid regex pattern"));
}

}  // namespace
