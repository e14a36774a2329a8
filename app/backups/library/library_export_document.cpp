/*
 * Turns a backup payload, gzip or plain JSON text, into a checked library export, and walks its
 * lists again for later readers. Text runs from a gzip or memory buffer through a token-length
 * guard into nlohmann's SAX parser, whose events drive one walker; the walker notes kinds, lengths
 * and a few scalars and hands entries to its readers. The checks run only after the walk has
 * ended, because top-level members may come in any order, so picked values are handed over before
 * the verdict is known. The document keeps just the payload and those notes, so each later walk
 * over the entries parses the whole payload again.
 */
#include "app/backups/library/library_export_document.h"

#include "app/backups/library/gzip_stream.h"
#include "app/core/untrusted_json.h"
#include "app/db/tables/conventions.h"

#include <cstring>
#include <istream>
#include <set>

namespace vlx {

namespace {

using Json = nlohmann::ordered_json;

// One pass over the document's events. Depth 1 is the document object, 2 a
// top-level member's value, 3 and more the inside of a list entry. With a
// visitor, every list entry is built as its own tree and handed over whole,
// except the object entries of streamed lists, whose members go to their
// readers one by one; with picks, only the picked member of each entry is
// kept. A value no one takes is never built.
class ExportWalker {
public:
    using Streamed = std::map<std::string, LibraryExportDocument::EntryMembers*>;

    // With no visitor the walk only collects kinds, lengths and scalars. The walker keeps the
    // pointers it is given, so the visitor, the map and its readers must outlive the walk.
    explicit ExportWalker(const LibraryExportDocument::EntryVisitor* visit, const Streamed* streamed = nullptr)
        : visit_(visit), streamed_(streamed) {}
    // Hands over one member of each object entry of the picked lists, and
    // builds no entry as a tree.
    ExportWalker(const std::vector<ExportMemberPick>* picks, const PickedMemberVisitor* visit)
        : visit_(nullptr), picks_(picks), pickVisit_(visit) {}

    // The scalar callbacks pass a way to make the value, not the value, so value() can skip
    // building what nobody takes. A false answer from a callback ends sax_parse, which then gives
    // false too.
    bool null() {
        return value([] { return Json(nullptr); });
    }
    bool boolean(bool flag) {
        return value([flag] { return Json(flag); });
    }
    bool number_integer(Json::number_integer_t number) {
        return value([number] { return Json(number); });
    }
    bool number_unsigned(Json::number_unsigned_t number) {
        return value([number] { return Json(number); });
    }
    bool number_float(Json::number_float_t number, const Json::string_t&) {
        return value([number] { return Json(number); });
    }
    bool string(Json::string_t& text) {
        return value([&text] { return Json(std::move(text)); });
    }
    // JSON text has no binary values; the SAX interface asks for the callback all the same.
    bool binary(Json::binary_t&) { return refuse(); }

    bool start_object(std::size_t length) { return open(false, length); }
    bool start_array(std::size_t length) { return open(true, length); }
    bool end_object() { return close(false); }
    bool end_array() { return close(true); }

    bool key(Json::string_t& name) {
        if (depth_ == 1) {
            // A repeated top-level name ends the parse. The object is already open, so
            // topWasObject() stays true and walkAndCheck() answers Damaged or NotABackup according
            // to `lookedLikeBackup`. Repeated names inside entries are not looked for here.
            if (!seen_.insert(name).second) return refuse();
            member_ = std::move(name);
            return true;
        }
        if (builder_) return builder_->key(name);
        if (depth_ == 3 && streamedEntry_) {
            entryKey_ = std::move(name);
        } else if (depth_ == 3 && inPickedEntry_) {
            // Decided afresh at each key of the entry, so values after the wanted one are skipped
            // again. If the wanted name is repeated, the later value replaces the earlier one in
            // picked_.
            wantedKey_ = name == (*picks_)[*listPick_].member;
        }
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        syntaxFailed_ = true;
        return false;
    }

    // refused() means the document broke a rule of the walker, stopped() that a reader answered
    // false. The parser gives plain false for both, so the flags are what tells them apart
    // afterwards.
    bool refused() const { return refused_; }
    bool stopped() const { return stopped_; }
    bool topWasObject() const { return topWasObject_; }
    // After a full walk, kinds names each top-level member, lengths only the lists (an empty one
    // with 0), and scalars just schema, version and exportedAt, where those are neither a list nor
    // an object.
    std::map<std::string, ExportMemberKind> kinds;
    std::map<std::string, qint64> lengths;
    std::map<std::string, Json> scalars;

private:
    bool refuse() {
        refused_ = true;
        return false;
    }

    // Routes a scalar by the number of containers open around it. In
    // {"libraryMovies":[7,{"id":8}]} the 7 arrives at depth 2 and is an entry of the list; the 8
    // arrives at depth 3 and is a member of an entry.
    template <class Make>
    bool value(Make make) {
        // A bare scalar such as 42 is a valid JSON text, so the parse completes; walkAndCheck()
        // turns it away afterwards because topWasObject() is false.
        if (depth_ == 0) {
            topWasObject_ = false;
            return true;
        }
        if (depth_ == 1) {
            Json scalar = make();
            kinds[member_] = scalar.is_null() ? ExportMemberKind::Null : ExportMemberKind::Other;
            if (member_ == "schema" || member_ == "version" || member_ == "exportedAt")
                scalars[member_] = std::move(scalar);
            return true;
        }
        // Scalar entries count towards the list's length and go to the visitor even in a streamed
        // list. A walk with picks counts them and hands nothing over.
        if (depth_ == 2 && inList_) {
            ++lengths[member_];
            if (!visit_) return true;
            Json scalar = make();
            return deliver(scalar);
        }
        if (builder_) return forwardScalar(make());
        if (depth_ == 3 && streamedEntry_) {
            streamedEntry_->member(entryKey_, make());
        } else if (depth_ == 3 && inPickedEntry_ && wantedKey_) {
            picked_ = make();
        }
        return true;
    }

    // Replays the scalar as the matching event of the builder, which then places it in its tree.
    // The default case is text, the one remaining type that value() is given. The builder takes
    // text by non-const reference, hence the local string.
    bool forwardScalar(Json&& scalar) {
        switch (scalar.type()) {
        case Json::value_t::null: return builder_->null();
        case Json::value_t::boolean: return builder_->boolean(scalar.get<bool>());
        case Json::value_t::number_integer: return builder_->number_integer(scalar.get<Json::number_integer_t>());
        case Json::value_t::number_unsigned: return builder_->number_unsigned(scalar.get<Json::number_unsigned_t>());
        case Json::value_t::number_float: return builder_->number_float(scalar.get<double>(), {});
        default: {
            auto text = scalar.get<std::string>();
            return builder_->string(text);
        }
        }
    }

    bool open(bool array, std::size_t length) {
        // Counted before anything is built, so nesting past the limit ends the parse even inside
        // members that nobody takes.
        if (++depth_ > kUntrustedJsonDepthLimit) return refuse();
        if (depth_ == 1) {
            // A list as the whole document is refused at once with topWasObject_ false, which is
            // how walkAndCheck() tells it from a refusal inside an object.
            topWasObject_ = !array;
            return array ? refuse() : true;
        }
        if (depth_ == 2) {
            // inList_, listPick_ and streamedList_ hold for one top-level member and are cleared
            // in close() when the depth is back at 1. For an object member inList_ stays false, so
            // its contents are neither counted nor handed over.
            inList_ = array;
            kinds[member_] = array ? ExportMemberKind::List : ExportMemberKind::Other;
            // Set here so that an empty list is also in the map.
            if (array) lengths[member_] = 0;
            if (array && picks_) listPick_ = pickFor(member_);
            if (array && streamed_) streamedList_ = readerFor(member_);
            return true;
        }
        if (depth_ == 3 && inList_) {
            ++lengths[member_];
            // Only object entries are streamed. A list as an entry of a streamed list goes on to
            // the visitor as a tree.
            if (streamedList_ && !array) {
                streamedEntry_ = streamedList_;
                streamedEntry_->start();
                return true;
            }
            if (visit_) {
                // The visitor may have moved the last entry out, so each one starts from a fresh
                // null root. The false turns the builder's exceptions off: it reports an error by
                // its return value.
                entry_ = Json();
                builder_.emplace(entry_, false);
            }
            if (listPick_ && !array) {
                inPickedEntry_ = true;
                wantedKey_ = false;
                // Reset for each entry, so an entry without the wanted member hands over null and
                // not the value of the entry before it.
                picked_ = Json();
            }
        }
        // Only a picked or streamed member's own value, when it is a list or
        // object, is built.
        if (depth_ == 4 && !builder_ && (streamedEntry_ || (inPickedEntry_ && wantedKey_))) {
            // picked_ also serves as the root for the value of a streamed member. There each
            // member is wanted, so wantedKey_ plays no part.
            picked_ = Json();
            builder_.emplace(picked_, false);
        }
        if (!builder_) return true;
        return array ? builder_->start_array(length) : builder_->start_object(length);
    }

    bool close(bool array) {
        // Lowered first, so the tests below see the depth around the container that just closed: 1
        // when a top-level list or object ends, 2 when a list entry ends, 3 when the value of an
        // entry's member ends.
        --depth_;
        if (depth_ == 1) {
            inList_ = false;
            listPick_.reset();
            streamedList_ = nullptr;
            return true;
        }
        if (!builder_) {
            if (depth_ == 2 && inPickedEntry_) {
                inPickedEntry_ = false;
                (*pickVisit_)(*listPick_, picked_);
            }
            if (depth_ == 2 && streamedEntry_) {
                const bool goOn = streamedEntry_->end();
                streamedEntry_ = nullptr;
                if (!goOn) stopped_ = true;
                return goOn;
            }
            return true;
        }
        if (!(array ? builder_->end_array() : builder_->end_object())) return false;
        if (depth_ == 2) {
            // The builder refers to entry_, so it is dropped before the visitor gets the tree and
            // may move it out.
            builder_.reset();
            return deliver(entry_);
        }
        if (depth_ == 3 && (inPickedEntry_ || streamedEntry_)) {
            // One member's value is whole. A streamed reader gets it now, while a picked value
            // waits in picked_ until its entry closes. Without the builder the walker goes back to
            // handling the entry's members one by one.
            builder_.reset();
            if (streamedEntry_) streamedEntry_->member(entryKey_, picked_);
        }
        return true;
    }

    // The first pick that names the list wins, so one walk serves a single member of each list.
    // The index found is the one the pick visitor receives.
    std::optional<std::size_t> pickFor(const std::string& list) const {
        for (std::size_t i = 0; i < picks_->size(); ++i) {
            if ((*picks_)[i].list == list) return i;
        }
        return std::nullopt;
    }

    // Null leaves the list's entries to the visitor.
    LibraryExportDocument::EntryMembers* readerFor(const std::string& list) const {
        const auto found = streamed_->find(list);
        return found == streamed_->end() ? nullptr : found->second;
    }

    bool deliver(Json& entry) {
        if (!visit_) return true;
        if (!(*visit_)(member_, entry)) {
            stopped_ = true;
            return false;
        }
        return true;
    }

    const LibraryExportDocument::EntryVisitor* visit_;
    const Streamed* streamed_ = nullptr;
    const std::vector<ExportMemberPick>* picks_ = nullptr;
    const PickedMemberVisitor* pickVisit_ = nullptr;
    // Index into *picks_ for the list being walked; empty in a list that nobody picked.
    std::optional<std::size_t> listPick_;
    LibraryExportDocument::EntryMembers* streamedList_ = nullptr;
    LibraryExportDocument::EntryMembers* streamedEntry_ = nullptr;
    std::string entryKey_;
    bool inPickedEntry_ = false;
    bool wantedKey_ = false;
    Json picked_;
    // Containers open at this moment, the document object included.
    int depth_ = 0;
    bool inList_ = false;
    bool topWasObject_ = false;
    bool refused_ = false;
    bool stopped_ = false;
    bool syntaxFailed_ = false;
    std::string member_;
    std::set<std::string> seen_;
    Json entry_;
    // Present only while a tree is being built, a whole entry in entry_ or one member's value in
    // picked_. It holds references into that tree, so its root must stay in place and unmoved
    // until the builder is reset.
    std::optional<nlohmann::detail::json_sax_dom_parser<Json>> builder_;
};

// Any one text or number of a document may be this long. The parser holds a
// token whole before it hands it over, so without this a single string could
// take as much memory as the whole payload.
constexpr qint64 kLongestJsonToken = qint64{16} * 1024 * 1024;

// The payload as text for the parser, read through a guard that counts how
// long the current string or bare token has run.
class GuardedTextBuffer final : public std::streambuf {
public:
    // Keeps a reference, so the source must outlive this buffer; walk() declares the source first
    // for that reason.
    explicit GuardedTextBuffer(std::streambuf& source) : source_(source), slice_(kGzipSliceBytes, '\0') {}

    bool tokenTooLong() const { return tooLong_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (tooLong_) return traits_type::eof();
        const std::streamsize got = source_.sgetn(slice_.data(), static_cast<std::streamsize>(slice_.size()));
        if (got <= 0) return traits_type::eof();
        if (!scan(slice_.data(), static_cast<std::size_t>(got))) {
            // The whole slice is held back and later reads end as well, so the parser sees a text
            // cut short. walk() therefore asks tokenTooLong() before it trusts the parse result.
            tooLong_ = true;
            return traits_type::eof();
        }
        setg(slice_.data(), slice_.data(), slice_.data() + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    bool scan(const char* data, std::size_t length) {
        std::size_t i = 0;
        while (i < length) {
            if (inString_) {
                if (escaped_) {
                    // The byte after a backslash is counted but never read as a quote. In the
                    // string a\"b the run goes 1 for a, 2 for the backslash, 3 for the escaped
                    // quote and 4 for b; only the next quote ends it.
                    escaped_ = false;
                    ++i;
                    if (++run_ > kLongestJsonToken) return false;
                    continue;
                }
                // The plain run up to the next quote or backslash, at once.
                const char* from = data + i;
                const char* end = data + length;
                const auto* quote =
                    static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end - from)));
                if (!quote) quote = end;
                // Searched only up to the quote found, so whichever comes first decides the stop.
                // An escaped quote always has its backslash before it and so is not taken for the
                // end.
                const auto* slash =
                    static_cast<const char*>(std::memchr(from, '\\', static_cast<std::size_t>(quote - from)));
                const char* stop = slash ? slash : quote;
                run_ += stop - from;
                i += static_cast<std::size_t>(stop - from);
                if (run_ > kLongestJsonToken) return false;
                // The slice ended inside the string; the next call goes on from here with the same
                // run.
                if (i == length) break;
                ++i;
                if (data[i - 1] == '\\') {
                    escaped_ = true;
                    if (++run_ > kLongestJsonToken) return false;
                } else {
                    inString_ = false;
                    run_ = 0;
                }
                continue;
            }
            const char c = data[i++];
            // The count restarts after the opening quote, so the quotes themselves are not part of
            // a string's length.
            if (c == '"') {
                inString_ = true;
                run_ = 0;
            } else if (c == ',' || c == ':' || c == '[' || c == ']' || c == '{' || c == '}' || c == ' ' ||
                       c == '\n' || c == '\r' || c == '\t') {
                run_ = 0;
            } else if (++run_ > kLongestJsonToken) {
                return false;
            }
        }
        return true;
    }

    std::streambuf& source_;
    std::string slice_;
    qint64 run_ = 0;
    bool inString_ = false;
    bool escaped_ = false;
    bool tooLong_ = false;
};

// A payload held in memory, read in place.
class MemoryTextBuffer final : public std::streambuf {
public:
    // The cast only satisfies setg(), which wants char*; the buffer is read and not written. The
    // bytes must outlive it. At their end the inherited underflow() reports the end of the text.
    explicit MemoryTextBuffer(const QByteArray& bytes) {
        char* start = const_cast<char*>(bytes.constData());
        setg(start, start, start + bytes.size());
    }
};

enum class WalkEnd : quint8 { Complete, Stopped, TooLarge, Broken };

// Runs the walker over the payload, decompressing it on the way when it is gzip.
WalkEnd walk(const QByteArray& payload, bool compressed, ExportWalker& walker) {
    bool parsed = false;
    if (compressed) {
        GzipReadBuffer gzip(payload);
        GuardedTextBuffer text(gzip);
        std::istream stream(&text);
        parsed = Json::sax_parse(stream, &walker, Json::input_format_t::json, true);
        // Asked before `parsed`, because both limits end the text early and the parser would
        // report that as broken JSON.
        if (gzip.state() == GzipReadBuffer::State::TooLarge || text.tokenTooLong()) return WalkEnd::TooLarge;
        // The parser stops at the end of the text; the member must end there too.
        if (parsed && gzip.state() == GzipReadBuffer::State::Reading) {
            // Tries for one more byte: getting one means there is text left over, and getting none
            // makes the decoder settle its state, which must then be Complete.
            char probe = 0;
            if (gzip.sgetn(&probe, 1) != 0 || gzip.state() != GzipReadBuffer::State::Complete) {
                return gzip.state() == GzipReadBuffer::State::TooLarge ? WalkEnd::TooLarge : WalkEnd::Broken;
            }
        }
        // The JSON may have parsed in full although the gzip member around it is faulty, for
        // example with bytes after its end, so the state counts even when `parsed` is true.
        if (gzip.state() == GzipReadBuffer::State::Damaged) return WalkEnd::Broken;
    } else {
        MemoryTextBuffer memory(payload);
        GuardedTextBuffer text(memory);
        std::istream stream(&text);
        parsed = Json::sax_parse(stream, &walker, Json::input_format_t::json, true);
        if (text.tokenTooLong()) return WalkEnd::TooLarge;
    }
    if (walker.stopped()) return WalkEnd::Stopped;
    return parsed ? WalkEnd::Complete : WalkEnd::Broken;
}

// True for signed and unsigned integers. 5.0 is parsed as a float and fails, as does an integer
// too large for 64 bits, which the parser also turns into a float.
bool isWholeNumber(const Json& value) {
    return value.is_number_integer();
}

}  // namespace

// `kindWords` is used only for OtherKind. needsKey keeps its default of false, so a caller that
// needs it sets it on the result.
BackupOpenError backupOpenError(BackupOpenProblem problem, const QString& kindWords) {
    BackupOpenError error;
    error.problem = problem;
    switch (problem) {
    case BackupOpenProblem::NotABackup:
        error.message = QStringLiteral("This is not a Velmora backup or export.");
        break;
    case BackupOpenProblem::OtherKind:
        error.message = QStringLiteral("That file is %1, not a library backup.").arg(kindWords);
        break;
    case BackupOpenProblem::Newer:
        error.message =
            QStringLiteral("This backup was made by a newer version of Velmora. Update Velmora, then restore it.");
        break;
    case BackupOpenProblem::TooManyTemplates:
        error.message = QStringLiteral(
            "This backup holds more pipelines or conversion profiles than Velmora can restore, so it was not opened.");
        break;
    case BackupOpenProblem::Damaged:
        error.message = QStringLiteral(
            "The backup file is damaged or incomplete, so it cannot be restored. Try an older backup.");
        break;
    case BackupOpenProblem::WrongKey:
        error.message = QStringLiteral(
            "That recovery key does not open this backup. Check it and try again. If the key is right, the backup "
            "file may be damaged or incomplete.");
        break;
    case BackupOpenProblem::TooLarge:
        error.message = QStringLiteral(
            "That backup is too large to open. A Velmora backup is never this big, so it is probably not one.");
        break;
    }
    return error;
}

// A schema that is not text, null included, gets the general words at the end.
QString describeExportKind(const nlohmann::ordered_json& schema) {
    if (schema.is_string()) {
        const std::string& text = schema.get_ref<const std::string&>();
        if (text == "vlx-rename-profile" || text == "vlx-rename-profiles") return QStringLiteral("a naming profile");
        if (text == "vlx-dashboard-layout") return QStringLiteral("a dashboard layout");
        if (text == "vlx-pipeline-template" || text == "vlx-pipeline-templates") {
            return QStringLiteral("a pipeline template");
        }
        if (text == "vlx-metadata-template") return QStringLiteral("a metadata template");
        if (text == "vlx-explorer-view" || text == "vlx-explorer-views") {
            return QStringLiteral("a saved Library Explorer view");
        }
    }
    return QStringLiteral("another kind of Velmora file");
}

std::optional<ExportMemberKind> LibraryExportDocument::memberKind(const std::string& key) const {
    const auto found = kinds_.find(key);
    if (found == kinds_.end()) return std::nullopt;
    return found->second;
}

// An empty list and a missing member both give 0; memberKind() tells them apart.
qint64 LibraryExportDocument::listLength(const std::string& key) const {
    const auto found = lengths_.find(key);
    return found == lengths_.end() ? 0 : found->second;
}

bool LibraryExportDocument::forEachEntry(const EntryVisitor& visit) const {
    return forEachEntry(visit, {});
}

bool LibraryExportDocument::forEachEntry(const EntryVisitor& visit,
                                         const std::map<std::string, EntryMembers*>& streamed) const {
    // The visitor and readers may already have taken entries when this gives false, since a fault
    // is met only when the parse reaches it.
    ExportWalker walker(&visit, &streamed);
    return walk(payload_, compressed_, walker) == WalkEnd::Complete;
}

namespace {

// What the checks of a library export found, besides the lists' kinds and lengths.
struct CheckedExport {
    int version = 1;
    std::optional<QDateTime> exportedAt;
};

// Walks the payload once and checks what the walk found as a library export.
Result<CheckedExport, BackupOpenError> walkAndCheck(const QByteArray& payload, bool compressed, bool lookedLikeBackup,
                                                    ExportWalker& walker) {
    // The same broken text is damage to a file that looked like a backup, and simply not a backup
    // otherwise.
    const BackupOpenProblem broken = lookedLikeBackup ? BackupOpenProblem::Damaged : BackupOpenProblem::NotABackup;
    switch (walk(payload, compressed, walker)) {
    case WalkEnd::TooLarge: return tl::make_unexpected(backupOpenError(BackupOpenProblem::TooLarge));
    case WalkEnd::Broken:
    case WalkEnd::Stopped:
        // Valid JSON of another shape is not a backup; broken text is damage.
        if (walker.refused() && !walker.topWasObject()) {
            return tl::make_unexpected(backupOpenError(BackupOpenProblem::NotABackup));
        }
        return tl::make_unexpected(backupOpenError(broken));
    case WalkEnd::Complete: break;
    }
    if (!walker.topWasObject()) return tl::make_unexpected(backupOpenError(BackupOpenProblem::NotABackup));

    // Null when the member is missing and also when it is a list or an object, as those are never
    // put in scalars. The checks below look at the kind first to tell the two cases apart.
    const auto scalar = [&](const char* key) -> const Json* {
        const auto found = walker.scalars.find(key);
        return found == walker.scalars.end() ? nullptr : &found->second;
    };
    const auto kindOf = [&](const char* key) -> std::optional<ExportMemberKind> {
        const auto found = walker.kinds.find(key);
        if (found == walker.kinds.end()) return std::nullopt;
        return found->second;
    };

    CheckedExport checked;
    // A null schema or version counts as missing. The schema is checked first, so another kind of
    // document is named as such and not faulted for its version or lists.
    if (const auto schemaKind = kindOf("schema"); schemaKind && *schemaKind != ExportMemberKind::Null) {
        const Json* schema = scalar("schema");
        if (!schema || !schema->is_string() || schema->get_ref<const std::string&>() != kLibraryExportSchema) {
            return tl::make_unexpected(
                backupOpenError(BackupOpenProblem::OtherKind, describeExportKind(schema ? *schema : Json())));
        }
    }
    if (const auto versionKind = kindOf("version"); versionKind && *versionKind != ExportMemberKind::Null) {
        const Json* version = scalar("version");
        if (!version || !isWholeNumber(*version)) {
            return tl::make_unexpected(backupOpenError(BackupOpenProblem::NotABackup));
        }
        // The parser stores non-negative integers as unsigned, and those are compared unsigned:
        // 18446744073709551615 read as qint64 would be -1 and pass as an old version.
        if (version->is_number_unsigned() ? version->get<quint64>() > quint64{kLibraryExportVersion}
                                          : version->get<qint64>() > kLibraryExportVersion) {
            return tl::make_unexpected(backupOpenError(BackupOpenProblem::Newer));
        }
        checked.version = static_cast<int>(version->get<qint64>());
    }
    for (const char* required : {"libraryRoots", "libraryEpisodes", "libraryMovies"}) {
        // A missing member gives an empty optional, which also differs from List. An empty list is
        // accepted.
        if (kindOf(required) != ExportMemberKind::List) {
            return tl::make_unexpected(backupOpenError(BackupOpenProblem::NotABackup));
        }
    }
    for (const char* capped : {"pipelineTemplates", "transcodeProfiles"}) {
        const auto found = walker.lengths.find(capped);
        // Each list is held to the limit on its own: 1000 entries pass, 1001 do not, and a missing
        // list is fine. Entries of any type count.
        if (found != walker.lengths.end() && found->second > kRestorableTemplateLimit) {
            return tl::make_unexpected(backupOpenError(BackupOpenProblem::TooManyTemplates));
        }
    }
    // Purely informative: a missing or non-text value leaves the time unset and does not refuse
    // the backup.
    if (const Json* exportedAt = scalar("exportedAt"); exportedAt && exportedAt->is_string()) {
        checked.exportedAt = parseIsoDateTime(QString::fromStdString(exportedAt->get_ref<const std::string&>()));
    }
    return checked;
}

}  // namespace

Result<LibraryExportDocument, BackupOpenError> readLibraryExport(QByteArray payload, bool lookedLikeBackup) {
    LibraryExportDocument document;
    // Must come before the next line, which moves the payload away. The walk then reads the
    // document's own copy, the same bytes that forEachEntry() parses later.
    document.compressed_ = hasGzipSignature(payload);
    document.payload_ = std::move(payload);
    ExportWalker walker(nullptr);
    auto checked = walkAndCheck(document.payload_, document.compressed_, lookedLikeBackup, walker);
    if (!checked) return tl::make_unexpected(checked.error());
    document.version_ = checked->version;
    document.exportedAt_ = checked->exportedAt;
    document.kinds_ = std::move(walker.kinds);
    document.lengths_ = std::move(walker.lengths);
    return document;
}

Result<void, BackupOpenError> pickExportMembers(const QByteArray& payload, bool lookedLikeBackup,
                                                const std::vector<ExportMemberPick>& picks,
                                                const PickedMemberVisitor& visit) {
    // The visitor runs during the walk, so it may have been called for many entries before a late
    // schema or version turns the document away.
    ExportWalker walker(&picks, &visit);
    auto checked = walkAndCheck(payload, hasGzipSignature(payload), lookedLikeBackup, walker);
    if (!checked) return tl::make_unexpected(checked.error());
    return {};
}

}  // namespace vlx
