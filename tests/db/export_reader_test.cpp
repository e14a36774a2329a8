// The one reader of restore objects: what strict, required and lenient reads
// take, and the sentence of the first refusal.
#include "app/db/tables/record_json.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace vlx;

const RecordJson kRecord = RecordJson::parse(R"({"name": "Anime", "count": 3, "whole": 4.0, "part": 2.5,
    "on": true, "off": false, "when": "2024-03-01T14:22:05.000+01:00", "garbled": "soon", "none": null,
    "padded": "  a\u200bb  "})");

struct ReadCase {
    const char* name;
    std::function<QString(ExportReader&)> read;  // the value read, as text
    QString value;
    QString error;  // empty when the object is not refused
};

class ExportReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ExportReads, TakeWhatFitsAndRefuseTheRest) {
    ExportReader reader(kRecord, QStringLiteral("rename profile"));
    EXPECT_EQ(GetParam().read(reader), GetParam().value);
    EXPECT_EQ(reader.error(), GetParam().error);
}

QString shown(const std::optional<QString>& text) {
    return text.value_or(QStringLiteral("<none>"));
}
QString shown(const std::optional<qint64>& number) {
    return number ? QString::number(*number) : QStringLiteral("<none>");
}
QString shown(const std::optional<QDateTime>& time) {
    return time ? QString::number(time->toSecsSinceEpoch()) : QStringLiteral("<none>");
}

const QString kWhen = QString::number(QDateTime(QDate(2024, 3, 1), QTime(13, 22, 5), Qt::UTC).toSecsSinceEpoch());

INSTANTIATE_TEST_SUITE_P(
    Reads, ExportReads,
    ::testing::Values(
        ReadCase{"text", [](ExportReader& r) { return r.text("name"); }, QStringLiteral("Anime"), {}},
        ReadCase{"text_missing_takes_the_fallback",
                 [](ExportReader& r) { return r.text("none", QStringLiteral("[]")); },
                 QStringLiteral("[]"),
                 {}},
        ReadCase{"text_of_a_number", [](ExportReader& r) { return shown(r.textOrNull("count")); },
                 QStringLiteral("<none>"),
                 QStringLiteral("The rename profile has a member \"count\" that is not a text.")},
        ReadCase{"whole", [](ExportReader& r) { return shown(r.wholeOrNull("whole")); }, QStringLiteral("4"), {}},
        ReadCase{"whole_with_a_fraction", [](ExportReader& r) { return QString::number(r.whole("part", 7)); },
                 QStringLiteral("7"),
                 QStringLiteral("The rename profile has a member \"part\" that is not a whole number.")},
        ReadCase{"flag",
                 [](ExportReader& r) { return r.flag("off", true) ? QStringLiteral("true") : QStringLiteral("false"); },
                 QStringLiteral("false"),
                 {}},
        ReadCase{"date", [](ExportReader& r) { return shown(r.dateOrNull("when")); }, kWhen, {}},
        ReadCase{"date_that_does_not_parse",
                 [](ExportReader& r) { return shown(r.dateOrNull("garbled")); },
                 QStringLiteral("<none>"),
                 {}},
        ReadCase{"optional_date_that_does_not_parse",
                 [](ExportReader& r) { return shown(r.optionalDateTime("garbled")); }, QStringLiteral("<none>"),
                 QStringLiteral("The rename profile has a member \"garbled\" that is not an ISO-8601 date-time.")},
        ReadCase{"required_text_that_is_null", [](ExportReader& r) { return r.requiredText("none"); }, QString(),
                 QStringLiteral("The rename profile needs the text member \"none\".")},
        ReadCase{"required_date",
                 [](ExportReader& r) { return QString::number(r.requiredDateTime("when").toSecsSinceEpoch()); },
                 kWhen,
                 {}},
        ReadCase{"lenient_whole_cuts_the_fraction",
                 [](ExportReader& r) { return shown(r.lenientWhole("part")); },
                 QStringLiteral("2"),
                 {}},
        ReadCase{"lenient_text_of_a_flag",
                 [](ExportReader& r) { return shown(r.lenientText("on")); },
                 QStringLiteral("<none>"),
                 {}},
        ReadCase{"cleaned", [](ExportReader& r) { return shown(r.cleaned("padded", 8)); }, QStringLiteral("ab"), {}},
        ReadCase{
            "only_true_and_not_false",
            [](ExportReader& r) {
                return QStringLiteral("%1 %2 %3").arg(r.onlyTrue("on")).arg(r.onlyTrue("none")).arg(r.notFalse("none"));
            },
            QStringLiteral("1 0 1"),
            {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportReader, KeepsTheFirstRefusalAndRefusesWhatIsNotAnObject) {
    ExportReader reader(kRecord, QStringLiteral("watch folder"));
    (void)reader.textOrNull("count");
    (void)reader.flag("name", false);
    EXPECT_EQ(reader.error(), QStringLiteral("The watch folder has a member \"count\" that is not a text."));
    EXPECT_EQ(ExportReader(RecordJson::array(), QStringLiteral("watch folder")).error(),
              QStringLiteral("The watch folder is not a JSON object."));
}

}  // namespace
