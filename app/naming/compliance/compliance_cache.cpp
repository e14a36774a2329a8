/*
 * Turns a compliance result into JSON text and back, and keeps that text in one cache file.
 * Writing builds the text entry by entry and passes it on in parts. Both readings share one parser
 * callback that hands over each deviation as soon as it is complete: the full reading collects
 * them, the overview reading counts them and keeps a few names. The service adds the file access
 * and turns failures into a logged warning and an empty result, so its callers need no error
 * handling.
 */
#include "app/naming/compliance/compliance_cache.h"

#include "app/core/file_io.h"
#include "app/core/json.h"
#include "app/core/untrusted_json.h"
#include "app/platform/file_ops/file_removal.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <fstream>
#include <functional>

namespace vlx {

bool writeComplianceResultJson(const ComplianceResult& result, const FilePartWriter& write) {
    // Written entry by entry, and handed on in parts of about this size: a
    // library's worth of deviations as one document would take several times
    // the memory of the text, and the text alone is tens of megabytes.
    constexpr qsizetype kPartBytes = 64 * 1024;
    QByteArray part;
    // The extra 4096 bytes leave room for the entry that takes a part past the limit, so that last
    // append seldom has to move the buffer.
    part.reserve(kPartBytes + 4096);
    // The frame of the document is put together by hand, which is enough for fixed keys and whole
    // numbers. The entries go through the JSON library, since paths and names need quoting and
    // escaping.
    part += R"({"totalFiles":)" + QByteArray::number(result.totalFiles) + R"(,"compliantFiles":)" +
            QByteArray::number(result.compliantFiles) + R"(,"deviatingFiles":)" +
            QByteArray::number(result.deviatingFiles) + R"(,"deviations":[)";
    bool first = true;
    for (const NamingDeviation& deviation : result.deviations) {
        if (!first) part += ',';
        first = false;
        const Json entry{{"filePath", deviation.filePath.toStdString()},
                         {"currentFileName", deviation.currentFileName.toStdString()},
                         {"expectedFileName", deviation.expectedFileName.toStdString()},
                         {"isCompliant", deviation.isCompliant},
                         {"mediaType", deviation.mediaType.toStdString()},
                         {"id", deviation.id}};
        part += QByteArray::fromStdString(entry.dump());
        // Checked after an entry is added, so parts end between entries and may run over the
        // limit: at 65,000 bytes an entry of 700 makes 65,700, which is past 65,536 and is handed
        // on.
        if (part.size() >= kPartBytes) {
            if (!write(part)) return false;
            part.resize(0);  // keeps its capacity, unlike clear()
        }
    }
    // The closing text is still in the buffer here, so the last call to `write` is made with
    // something in it even when the list is empty or a part has just gone out.
    part += R"(],"checkedAtMs":)" +
            (result.checkedAt ? QByteArray::number(result.checkedAt->toMSecsSinceEpoch()) : QByteArray("null")) + '}';
    return write(part);
}

namespace {

// The key is looked up before it is indexed, because indexing a const JSON object by a key it
// lacks is undefined. A number with a fraction part, such as 3.0, and a number in quotes are both
// refused.
Result<int> requiredCount(const Json& object, const char* key) {
    if (!object.contains(key) || !object[key].is_number_integer())
        return tl::unexpected(QStringLiteral("\"%1\" must be a whole number.").arg(QString::fromLatin1(key)));
    return object[key].get<int>();
}

// Parses a cached result from `input`, handing each entry of the top level's
// "deviations" list to `take` as soon as it is read and taking it out of the
// document, so the document never holds the list. The result that comes back
// has the counts and the check time, no deviations.
template <class Input>
Result<ComplianceResult> parseCachedResult(Input&& input, const std::function<void(NamingDeviation&&)>& take) {
    // The callback can only keep or discard a value, so what went wrong is noted in these
    // variables and turned into an error after the parse.
    ComplianceResult result;
    std::optional<QString> entryFailure;
    bool tooDeep = false;
    // The two media types are shared by every entry instead of held by each.
    const QString episode = QStringLiteral("episode");
    const QString movie = QStringLiteral("movie");
    bool keyIsDeviations = false;
    bool inDeviations = false;
    // Depth counts the containers around a value: the top object opens at 0, its keys and the
    // "deviations" list come at 1, and the entries of that list open and close at 2.
    const Json::parser_callback_t takeEntries = [&](int depth, Json::parse_event_t event, Json& parsed) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= kUntrustedJsonDepthLimit) {
            tooDeep = true;
            return false;
        }
        // Remembers whether the latest top-level key was "deviations", so that only the array that
        // follows that key switches the entry handling on. Keys of the same name deeper down do
        // not count.
        if (depth == 1 && event == Json::parse_event_t::key) keyIsDeviations = parsed == "deviations";
        if (depth == 1 && event == Json::parse_event_t::array_start) inDeviations = keyIsDeviations;
        if (depth == 1 && event == Json::parse_event_t::array_end) inDeviations = false;
        // Only a finished object directly in the list is taken. An object nested in an entry ends
        // at depth 3 and stays until its entry is complete; entries of other kinds stay in the
        // document and are looked at after the parse.
        if (!inDeviations || depth != 2 || event != Json::parse_event_t::object_end) return true;
        // The first bad entry is the one reported. Later entries are discarded unread, but the
        // parse goes on, so broken JSON further down is still found and takes precedence.
        if (entryFailure) return false;
        auto deviation = namingDeviationFromJson(parsed);
        if (!deviation) {
            entryFailure = deviation.error();
            return false;
        }
        // Not a no-op: assigning the equal text makes the entry share the one buffer and releases
        // its own, which counts when the list is long.
        if (deviation->mediaType == episode) deviation->mediaType = episode;
        if (deviation->mediaType == movie) deviation->mediaType = movie;
        take(std::move(*deviation));
        return false;
    };
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    // By then `take` may already have received entries, so callers must drop what they gathered
    // when this fails.
    const Json object = Json::parse(std::forward<Input>(input), takeEntries, false);
    if (object.is_discarded() || tooDeep) return tl::unexpected(QStringLiteral("The file is not valid JSON."));
    if (!object.is_object()) return tl::unexpected(QStringLiteral("The file does not hold a JSON object."));
    for (const auto& [key, field] :
         {std::pair{"totalFiles", &result.totalFiles}, std::pair{"compliantFiles", &result.compliantFiles},
          std::pair{"deviatingFiles", &result.deviatingFiles}}) {
        const auto count = requiredCount(object, key);
        if (!count) return tl::unexpected(count.error());
        *field = *count;
    }
    if (object.contains("deviations")) {
        // An object or a plain value under "deviations" never switched the entry handling on, so
        // it is still in the document and is refused here.
        if (!object["deviations"].is_array()) return tl::unexpected(QStringLiteral("\"deviations\" must be a list."));
        if (entryFailure) return tl::unexpected(*entryFailure);
        // What is left in the list is what was not an object.
        for (const Json& entry : object["deviations"]) {
            auto deviation = namingDeviationFromJson(entry);
            if (!deviation) return tl::unexpected(deviation.error());
        }
    }
    if (object.contains("checkedAtMs") && object["checkedAtMs"].is_number_integer())
        result.checkedAt = QDateTime::fromMSecsSinceEpoch(object["checkedAtMs"].get<qint64>());
    return result;
}

}  // namespace

// The nesting is checked over the whole text before the parser builds anything from it; the stream
// reading has only the callback's own limit. Both views point into `text` without copying it, and
// the list joins the result only when the whole parse succeeded.
Result<ComplianceResult> complianceResultFromJson(const QByteArray& text) {
    if (!jsonNestingWithin(std::string_view(text.constData(), static_cast<size_t>(text.size())),
                           kUntrustedJsonDepthLimit))
        return tl::unexpected(QStringLiteral("The file is not valid JSON."));
    std::vector<NamingDeviation> deviations;
    auto result =
        parseCachedResult(std::string_view(text.constData(), static_cast<size_t>(text.size())),
                          [&deviations](NamingDeviation&& deviation) { deviations.push_back(std::move(deviation)); });
    if (result) result->deviations = std::move(deviations);
    return result;
}

// Counts every entry but keeps the names of the first kOverviewNameCount only, so the memory
// needed does not grow with the list. An error further down discards the overview as a whole.
Result<ComplianceOverview> complianceOverviewFromJson(std::istream& text) {
    ComplianceOverview overview;
    const auto result = parseCachedResult(text, [&overview](NamingDeviation&& deviation) {
        ++overview.listedDeviations;
        if (overview.firstDeviatingNames.size() < kOverviewNameCount)
            overview.firstDeviatingNames << deviation.currentFileName;
    });
    if (!result) return tl::unexpected(result.error());
    overview.totalFiles = result->totalFiles;
    overview.compliantFiles = result->compliantFiles;
    overview.deviatingFiles = result->deviatingFiles;
    return overview;
}

ComplianceCacheService::ComplianceCacheService(const QString& appDataFolder)
    : path_(QDir(appDataFolder).filePath(QStringLiteral("compliance_cache.json"))) {}

std::optional<ComplianceOverview> ComplianceCacheService::readOverview() const {
    std::ifstream text(std::filesystem::path(path_.toStdU16String()), std::ios::binary);
    // A file that is not there is the ordinary state before the first check and stays silent; only
    // one that exists but does not open is logged.
    if (!text) {
        if (QFileInfo::exists(path_))
            qWarning().noquote()
                << QStringLiteral("ComplianceCacheService.readOverview error: %1 cannot be read.").arg(path_);
        return std::nullopt;
    }
    // An empty file means no result and gets no warning. Without this look ahead the parser would
    // report it as invalid JSON.
    if (text.peek() == std::ifstream::traits_type::eof()) return std::nullopt;
    auto overview = complianceOverviewFromJson(text);
    if (!overview) {
        qWarning().noquote() << QStringLiteral("ComplianceCacheService.readOverview error: ") + overview.error();
        return std::nullopt;
    }
    return std::move(*overview);
}

std::optional<ComplianceResult> ComplianceCacheService::read() const {
    const auto text = readFileIfPresent(path_);
    if (!text) {
        qWarning().noquote() << QStringLiteral("ComplianceCacheService.read error: ") + text.error();
        return std::nullopt;
    }
    // Two layers: the outer value is missing when reading failed, the inner one when there is no
    // file. An absent or empty file is not logged.
    if (!*text || (*text)->isEmpty()) return std::nullopt;
    auto result = complianceResultFromJson(**text);
    if (!result) {
        qWarning().noquote() << QStringLiteral("ComplianceCacheService.read error: ") + result.error();
        return std::nullopt;
    }
    return std::move(*result);
}

// A failure is only logged, so a check whose result cannot be saved still goes on to publish it to
// the screens.
void ComplianceCacheService::write(const ComplianceResult& result) const {
    const auto written = writeFileAtomicallyInParts(
        path_, [&result](const FilePartWriter& write) { return writeComplianceResultJson(result, write); });
    if (!written) qWarning().noquote() << QStringLiteral("ComplianceCacheService.write error: ") + written.error();
}

// A file that is already gone counts as done. Any other outcome is logged, with the path standing
// in when the removal gives no message.
void ComplianceCacheService::invalidate() const {
    const RemovalResult removal = removeFile(path_);
    if (removal.outcome == RemovalOutcome::Removed || removal.outcome == RemovalOutcome::Absent) return;
    qWarning().noquote() << QStringLiteral("ComplianceCacheService.invalidate error: ") +
                                (removal.message.isEmpty() ? QStringLiteral("%1 is not a file.").arg(path_)
                                                           : removal.message);
}

}  // namespace vlx
