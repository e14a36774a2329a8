/*
 * Builds a Markdown document that tells a chat assistant how to write a pipeline as JSON.
 * buildAiPipelineGuide lays out fixed prose blocks, sets the table from kindTable and the skeleton
 * from shapeExample between them, and then adds one section for each template it is given. The
 * skeleton and the examples both pass through fencedJson, so the assistant sees them in the same
 * layout. The table and the rules are plain text written by hand, so a change to the step kinds or
 * their limits does not reach them by itself.
 */
#include "app/automation/pipeline_screens/ai_pipeline_guide.h"

#include "app/core/json.h"
#include "app/db/tables/pipeline_template_document.h"

#include <QStringList>

namespace vlx {

namespace {

// The argument 2 makes dump put each member on its own line, indented by two spaces. The line
// feeds around the JSON keep both fence markers on lines of their own, as Markdown requires. No
// line feed follows the closing fence, so the caller adds its own.
QString fencedJson(const Json& value) {
    return QStringLiteral("```json\n") + QString::fromStdString(value.dump(2)) + QStringLiteral("\n```");
}

// The prose calls only the kinds in this table valid, so a kind without a row here is one the
// assistant is told not to use. The names must match what a pipeline's "kind" accepts, letter for
// letter.
QString kindTable() {
    static const char* const rows[][3] = {
        {"lookup", "Match the file to catalog metadata (TV/movie title, season, episode, year)", "batched"},
        {"regex_rename", "Apply a user regex find/replace to the filename", "perItem"},
        {"rename", "Rename to the standard scheme from the matched metadata", "perItem"},
        {"subtitle_generate", "Generate subtitles locally with the on-device speech model", "perItem"},
        {"transcode", "Re-encode the video to a chosen profile/codec", "perItem"},
        {"move_to_library", "Move the finished file into the library destination", "perItem"},
        {"notify_servers", "Tell your media servers (Plex/Jellyfin/etc.) to rescan", "perItem"},
    };
    // The second line is the separator Markdown needs to see a table; its number of cells has to
    // match the header, so a new column changes both.
    QStringList lines{QStringLiteral("| kind | what it does | default runMode |"), QStringLiteral("|---|---|---|")};
    for (const auto& row : rows) {
        // The three texts are filled in by one arg call, so a "%1" inside a description would not
        // be replaced again. The "rename" row comes out as a cell with `rename`, its description,
        // and a cell with `perItem`.
        lines << QStringLiteral("| `%1` | %2 | `%3` |")
                     .arg(QString::fromLatin1(row[0]), QString::fromUtf8(row[1]), QString::fromLatin1(row[2]));
    }
    // No line feed at the end: the blank line that closes the table comes from joining the blocks.
    return lines.join(u'\n');
}

// Values in angle brackets are placeholders for the assistant to fill in; the others are literal.
// Schema and version come from the shared constants, so the skeleton follows them when they
// change.
Json shapeExample() {
    Json step = Json::object();
    step["kind"] = "<one of the kinds above>";
    // nlohmann reads an inner pair that starts with a string as key and value, so this is an
    // object with one member and not a nested list.
    step["settings"] = Json{{"<per-kind>", "<value>"}};
    step["continueOnFailure"] = false;
    step["runMode"] = "perItem";
    Json shape = Json::object();
    shape["schema"] = kPipelineTemplateSchema;
    shape["version"] = kPipelineTemplateVersion;
    shape["name"] = "<short name>";
    shape["description"] = "<one line>";
    // The explicit array call keeps "steps" a list even with one step; with bare braces some
    // compilers copy the single element instead of wrapping it.
    shape["steps"] = Json::array({step});
    return shape;
}

}  // namespace

// The order of the blocks carries meaning: the prose says "the kinds above" and "the examples
// below", so the table must come before the rules and the templates last. Moving a block means
// rereading those references.
QString buildAiPipelineGuide(const std::vector<PipelineTemplate>& templates) {
    // Each entry is one Markdown block without a line feed at its end. The limits of 32 steps and
    // 8 triggers are literal text here. The fallback rule is easiest to check with four steps: 1
    // transcode, 2 rename, 3 fallback of 1, 4 notify. If 1 works, 1, 2 and 4 run; if 1 fails and 3
    // works, 1, 3 and 4 run; if both fail, 4 does not run.
    const QStringList blocks{
        QStringLiteral("# Velmora — build a pipeline with AI"),
        QStringLiteral("Paste this whole document into Claude (or another AI), then describe in plain language the "
                       "media-processing flow you want. The assistant should reply with ONE JSON object matching the "
                       "`vlx-pipeline-template` schema below. Velmora cannot load that file yet: the user builds the "
                       "pipeline from it by hand in the Pipelines editor, adding the steps in the same order, so the "
                       "order of `steps` must be the order they run."),
        QStringLiteral("## What a pipeline is"),
        QStringLiteral("A list of steps run against your media files. Each step runs once per item (`perItem`) or once "
                       "across a batch (`batched`). Steps run from top to bottom on one file, each on the file where the "
                       "last step that ran left it, so the ORDER of the steps is the flow. Omit `inputs` on ordinary "
                       "steps; they are only needed to name the step a fallback or an always step watches (below). An "
                       "`inputs` entry must name an EARLIER step: a pipeline that names a later step, itself, or a step "
                       "that does not exist is invalid."),
        QStringLiteral("## Step kinds"),
        kindTable(),
        QStringLiteral("## The JSON to produce"),
        QStringLiteral("Output exactly one object of this shape:"),
        fencedJson(shapeExample()),
        QStringLiteral("Rules: at most 32 steps; `runMode`, `continueOnFailure` and `enabled` are optional (`\"enabled\": "
                       "false` keeps a step in the flow but switched off, so it is skipped); only the kinds above are "
                       "valid. `settings` is an object whose structure depends on the step kind — values may be "
                       "strings, numbers, booleans, or nested objects exactly as the examples below show. Copy the shape "
                       "from the closest example; do not invent keys."),
        QStringLiteral("Optional `triggers` (at most 8) say what starts the pipeline on its own: `{\"kind\": \"schedule\", "
                       "\"cadence\": \"dailyAt\", \"dailyAtMinutes\": 180, \"folder\": \"<folder to sweep>\"}`, "
                       "`{\"kind\": \"schedule\", \"cadence\": \"intervalHours\", \"intervalHours\": 6, \"folder\": "
                       "\"<folder>\"}`, or `{\"kind\": \"new_files\", \"folder\": \"\"}` (an empty folder means any "
                       "library folder). Leave them out unless the user asked for one; a trigger set up from a file "
                       "starts switched off."),
        QStringLiteral("Fallbacks: a step may set `runWhen`. `\"failed\"` makes it a fallback that runs only when the "
                       "step it names in `inputs` fails: exactly one EARLIER step, e.g. `\"inputs\": [2], \"runWhen\": "
                       "\"failed\"`. Neither that step nor the fallback may set `continueOnFailure`. The rule: a step "
                       "runs when every step above it worked, or failed and had a fallback that worked. So the steps "
                       "between the watched step and its fallback run only when the watched step worked, and the steps "
                       "below the fallback run either way: put the steps that belong only to the success path above the "
                       "fallback, and the steps that should run either way (such as notifying media servers) below it. "
                       "Every fallback of a step runs when that step fails, even when an earlier fallback of it worked, "
                       "and a fallback that fails stops the steps below it. So for \"try another way, and park the file "
                       "if that fails too\", make the park a fallback of the second attempt, not of the first: it then "
                       "runs only when both fail, and it goes last. `\"always\"` runs a step whatever happened above it; "
                       "it does not make the steps below it run after a failure, and if it fails itself, they stop. "
                       "Leave `runWhen` out for the usual \"after the step above succeeded\". Only emit `runWhen` when the "
                       "user describes a fallback, such as \"if the transcode fails, move the original to the "
                       "library\"."),
        QStringLiteral("Profile IDs: you cannot know which profiles exist on this install. For `transcode`, emit "
                       "`\"profileId\": -1` (the installation default) unless the user supplies a literal numeric ID. "
                       "Never guess an ID. The same rule applies to any other ID-shaped setting."),
        QStringLiteral("## Your contract"),
        QStringLiteral("The natural-language request from the user is the source program; the pipeline JSON is your "
                       "compiled output. You MUST: use only the step kinds listed above; never invent step kinds or "
                       "settings keys; never guess profile IDs (use -1 unless given one); preserve the order the user "
                       "described; output exactly ONE JSON object, valid JSON, no comments, no markdown fences; omit "
                       "optional properties rather than guessing values."),
    };
    // Without templates the guide ends with this heading and no example under it.
    QString guide = blocks.join(QStringLiteral("\n\n")) +
                    QStringLiteral("\n\n## Working examples (real templates from this install)\n");
    // Templates appear in the order given. Each section begins with a line feed, which leaves a
    // blank line after the text before it.
    for (const PipelineTemplate& pipeline : templates) {
        guide += QStringLiteral("\n### ") + pipeline.name +
                 (pipeline.isBuiltIn ? QStringLiteral(" (built-in)") : QString()) + u'\n';
        // An empty description is skipped whole; otherwise its two line feeds would leave a gap
        // between the heading and the JSON.
        if (!pipeline.description.isEmpty()) guide += pipeline.description + QStringLiteral("\n\n");
        // The rules tell the assistant to copy the closest example, so whatever this export writes
        // is what it will imitate, settings keys included.
        guide += fencedJson(exportPipelineTemplateExample(pipeline)) + u'\n';
    }
    return guide;
}

}  // namespace vlx
