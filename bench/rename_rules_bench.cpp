// How fast the rename rule engine names files: a batch rename or a pipeline
// runs a profile over every file, so 100,000 names must take seconds, not
// minutes, and no single hostile template or 4,096-character name may take
// pathological time (goal: every single name under 10 ms).
#include "app/naming/engine/rename_rule_engine.h"
#include "app/naming/profiles/ready_made_rename_profiles.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <chrono>
#include <random>

namespace vlx::rename_rules_bench {
namespace {

const QList<RenameRule>& profileRules(const QString& name) {
    for (const vlx::ReadyMadeProfile& profile : vlx::readyMadeProfileDefinitions()) {
        if (profile.name == name) return profile.rules;
    }
    static const QList<RenameRule> none;
    return none;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Episode files as downloads name them: dotted show names, season and
// episode markers, release tags (some in upper case, which the profile keeps)
// and a few hand-named files. Fixed seed: every run renames the same names.
QStringList episodeNames(int count) {
    const QStringList shows{QStringLiteral("Breaking.Bad"),
                            QStringLiteral("The.Office.US"),
                            QStringLiteral("Doctor.Who.2005"),
                            QStringLiteral("The.100"),
                            QStringLiteral("Mr.Robot"),
                            QStringLiteral("Les.Revenants"),
                            QStringLiteral("House.of.the.Dragon"),
                            QStringLiteral("Planet.Earth.II")};
    const QStringList tags{QStringLiteral("720p.hdtv.x264-GRP"),
                           QStringLiteral("1080p.web-dl.ddp5.1.h.264-NTb"),
                           QStringLiteral("2160p.BluRay.remux.hevc.dts-FGT"),
                           QStringLiteral("WEBRip.x265.10bit-PSA"),
                           QStringLiteral("proper.1080p.AMZN.WEB-DL"),
                           QString()};
    std::mt19937 random(20261217);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString show = shows[int(random() % shows.size())];
        const QString tag = tags[int(random() % tags.size())];
        const QString marker = QStringLiteral("S") + twoDigits(int(random() % 12) + 1) + QStringLiteral("E") +
                               twoDigits(int(random() % 24) + 1);
        const QString rest = tag.isEmpty() ? QStringLiteral(" - The Episode") : u'.' + tag;
        names << show + u'.' + marker + rest + QStringLiteral(".mkv");
    }
    return names;
}

// The profile a user reaches for first with downloaded episodes: "Clean Scene
// Tags" (three regular-expression rules per name).
void BM_CleanSceneTags100k(benchmark::State& state) {
    static const QStringList names = episodeNames(100000);
    const QList<RenameRule>& rules = profileRules(QStringLiteral("Clean Scene Tags"));
    for (auto _ : state) {
        qint64 counter = 0;
        for (const QString& name : names) benchmark::DoNotOptimize(vlx::applyRenameRules(rules, name, ++counter));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * names.size());
}
BENCHMARK(BM_CleanSceneTags100k)->Unit(benchmark::kMillisecond)->Iterations(3);

RenameRule ruleOf(RenameRuleType type, const QString& pattern, const QString& replacement,
                  RenameRuleScope scope = RenameRuleScope::FilenameOnly) {
    RenameRule rule;
    rule.type = type;
    rule.pattern = pattern;
    rule.replacement = replacement;
    rule.scope = scope;
    return rule;
}

struct HostileCase {
    const char* what;
    RenameRule rule;
    QString name;
};

QList<HostileCase> hostileCases() {
    const QString letters = QStringLiteral("aB").repeated(2048);
    const QString as = QString(4096, u'a');
    const QString emoji = QStringLiteral(u"\U0001F600").repeated(2048);
    RenameRule conditioned = ruleOf(RenameRuleType::CaseTransform, {}, QStringLiteral("upper"));
    conditioned.condition = QStringLiteral("{name}");
    conditioned.conditionOperator = QStringLiteral("matches");
    conditioned.conditionValue = QStringLiteral("(\\w+\\s?)*$");
    RenameRule removeMiddle = ruleOf(RenameRuleType::Remove, {}, {});
    removeMiddle.position = -1500;
    removeMiddle.count = 1000;
    return {
        {"self-copying name",
         ruleOf(RenameRuleType::Template, {}, QStringLiteral("{name}{name}{name}{name}{ext}"),
                RenameRuleScope::FullName),
         QStringLiteral("{name}").repeated(600) + QStringLiteral(".jpg")},
        {"huge padding", ruleOf(RenameRuleType::Template, {}, QStringLiteral("{pad:999999999}{counter:255}")), as},
        {"replace every gap", ruleOf(RenameRuleType::Template, {}, QStringLiteral("{replace::x}")), as},
        {"nested tokens",
         ruleOf(RenameRuleType::Template, {},
                QStringLiteral("{upper:").repeated(19) + QStringLiteral("{name}") + QStringLiteral("}").repeated(19)),
         letters},
        {"catastrophic pattern", ruleOf(RenameRuleType::RegexReplace, QStringLiteral("(a+)+$"), QStringLiteral("x")),
         as + u'b'},
        {"polynomial pattern",
         ruleOf(RenameRuleType::RegexReplace, QStringLiteral("\\w*\\w*\\w*\\w*x"), QStringLiteral("y")), as},
        {"a match at every letter",
         ruleOf(RenameRuleType::RegexReplace, QStringLiteral("(?<=[a-z])(?=[A-Z])"), QStringLiteral("{$0}{name}")),
         letters},
        {"every match a group",
         ruleOf(RenameRuleType::RegexReplace, QStringLiteral("(a)"), QStringLiteral("{upper:{$1}}")), as},
        {"insert into emoji", ruleOf(RenameRuleType::Insert, {}, QStringLiteral("_")), emoji},
        {"remove from emoji", removeMiddle, emoji},
        {"catastrophic condition", conditioned, QStringLiteral("word ").repeated(819) + u'!'},
        {"scene tags on a long name", profileRules(QStringLiteral("Clean Scene Tags")).value(0),
         QStringLiteral("x.").repeated(2040) + QStringLiteral("1080p.mkv")},
    };
}

// Each hostile case renamed on its own; the label names the case.
void BM_HostileName(benchmark::State& state) {
    const HostileCase c = hostileCases().value(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(vlx::applyRenameRule(c.rule, c.name, 1));
    state.SetLabel(c.what);
}
BENCHMARK(BM_HostileName)->DenseRange(0, 11)->Unit(benchmark::kMicrosecond);

// Every hostile case timed once per iteration; reports the slowest single name.
void BM_WorstHostileName(benchmark::State& state) {
    const QList<HostileCase> cases = hostileCases();
    double slowestMs = 0;
    QString slowest;
    for (auto _ : state) {
        for (const HostileCase& c : cases) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(vlx::applyRenameRule(c.rule, c.name, 1));
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (ms > slowestMs) {
                slowestMs = ms;
                slowest = QString::fromLatin1(c.what);
            }
        }
    }
    state.counters["worst_ms"] = slowestMs;
    state.SetLabel(slowest.toStdString());
}
BENCHMARK(BM_WorstHostileName)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

}  // namespace vlx::rename_rules_bench
