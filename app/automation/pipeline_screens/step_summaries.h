#pragma once

#include "app/db/tables/pipeline_step.h"
#include "app/db/tables/root_kind_words.h"
#include "app/naming/rules/rename_rule.h"

#include <QList>

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// What a step's summary line looks up; lists still loading are empty, apart
// from the transcode profiles, which say so.
struct StepSummarySources {
    struct RenameProfileFacts {
        qint64 id = 0;
        QString name;
        int ruleCount = 0;
        QList<RenameRule> rules;  // switched-off ones too, in their order
    };
    struct LibraryRootFacts {
        qint64 id = 0;
        QString path;
        StoredRootKind type;
    };
    struct TranscodeProfileFacts {
        qint64 id = 0;
        QString name;
    };
    std::vector<RenameProfileFacts> renameProfiles;
    std::vector<LibraryRootFacts> libraryRoots;
    std::optional<QString> libraryRootsError;                             // why the roots could not be read
    std::optional<std::vector<TranscodeProfileFacts>> transcodeProfiles;  // none: still loading
    // Which switch keeps the look-ups off, so that names come from the file
    // alone: online mode, or, with it on, TheTVDB lookups.
    enum class LookupsOff : quint8 { no, onlineMode, tvdbLookups };
    LookupsOff lookupsOff = LookupsOff::no;
    // The shown name of a language code; none shows the code.
    std::function<QString(const QString& code)> languageLabel;
};

// One line saying in words what a step's settings will do; empty for a kind
// the program does not know and has nothing to say about.
QString stepSummary(const PipelineStep& step, const StepSummarySources& sources);
QString editSettingsTooltip(const QString& kind);

// The settings typed into the free-form editor: an object, or why not.
struct SettingsTextReading {
    std::optional<Json> settings;
    QString error;  // empty when read
};
SettingsTextReading readSettingsText(const QString& text);

}  // namespace vlx
