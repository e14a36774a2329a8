// Every name a naming preset proposes for a parsed episode must read back as the same show,
// season and episodes: a renamed file that identified before the rename must still identify
// after it. The episodes are those of the parser's own tables of name forms.
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/path_text.h"
#include "app/naming/media_file_name.h"
#include "app/naming/naming_presets.h"

#include "tests/catalog/case_kind.h"
#include "tests/catalog/name_form_cases.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

ParsedContext parsePath(const QString& path, const QString& type) {
    return parseMediaName(lastPathSegment(path), path, test::caseKind(type));
}

// The name the preset gives the parsed episode, as the Switching Yard proposes it.
QString proposedName(const ParsedContext& parsed, const NamingPreset& preset) {
    MediaFileNameInput in;
    in.title = parsed.showName;
    in.season = parsed.tv.season;
    in.episode = parsed.tv.episode;
    in.episodeEnd = parsed.tv.episodeEnd;
    in.episodeTitle = parsed.candidateTitle;
    in.part = parsed.tv.part;
    in.extension = QStringLiteral(".mkv");
    in.format = preset.format;
    in.platform = preset.platform;
    in.kind = MediaKind::TV;
    return buildMediaFileName(in);
}

// The table tests hold that their episode cases read as episodes, so none of them is skipped
// here by a misreading.
TEST(ProposedNamesReadBack, EveryPresetNameOfEveryParsedEpisodeReadsAsTheSameEpisode) {
    for (const auto* table : name_forms::kAllTables) {
        for (const name_forms::NameFormCase& c : *table) {
            const ParsedContext parsed = parsePath(QString::fromUtf8(c.path), QString::fromUtf8(c.type));
            if (!parsed.isTv() || !parsed.tv.season || !parsed.tv.episode) continue;
            for (const NamingPreset& preset : namingPresets()) {
                const QString name = proposedName(parsed, preset);
                const ParsedContext back = parsePath(QStringLiteral("/media/renamed/") + name, QString());
                SCOPED_TRACE(std::string(c.path) + " as " + preset.id.toStdString() + ": " + name.toStdString());
                EXPECT_TRUE(back.isTv());
                EXPECT_EQ(back.showName, parsed.showName);
                EXPECT_EQ(back.tv.season, parsed.tv.season);
                EXPECT_EQ(back.tv.episode, parsed.tv.episode);
                EXPECT_EQ(back.tv.episodeEnd, parsed.tv.episodeEnd);
            }
        }
    }
}

}  // namespace
}  // namespace vlx
