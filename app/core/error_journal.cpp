#include "app/core/error_journal.h"

#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/core/log.h"
#include "app/core/settings_store.h"
#include "app/core/text_sanitizer.h"
#include "app/core/untrusted_json.h"

#include <QRegularExpression>

#include <mutex>

namespace vlx {
namespace {

// Where a path begins: a drive ("C:\" or "C:/") not glued to a word, a UNC
// share ("\\server"), or a Unix-style folder ("/folder/") whose slash does not
// continue a URL scheme or another separator.
constexpr const char* kPathStart = R"((?:(?<![A-Za-z0-9])[A-Za-z]:[\\/]|\\\\[^\\\s'"]|(?<![:/\\])/[^\s'"/\\<>]+/))";

QRegularExpression linePattern(const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

// A quote directly followed by a path, up to its closing quote (the same quote
// followed by white space, punctuation or the end), or else to the line's end.
const QRegularExpression& quotedPath() {
    static const QRegularExpression re =
        linePattern(QStringLiteral(R"((['"])(?=%1)[^\r\n]*?(?:(\1)(?=[\s,;:)\]]|\z)|(?=[\r\n]|\z)))")
                        .arg(QLatin1String(kPathStart)));
    return re;
}

// A path and the rest of its line, stopping before an "(OS Error" part and
// before the line's trailing spaces and tabs.
const QRegularExpression& unquotedPath() {
    static const QRegularExpression re = linePattern(
        QStringLiteral(R"(%1[^\r\n]*?(?=[^\S\r\n]*\(OS Error|[ \t]*(?:[\r\n]|\z)))").arg(QLatin1String(kPathStart)));
    return re;
}

QString replaceQuotedPaths(const QString& text) {
    QString out;
    qsizetype copied = 0;
    auto it = quotedPath().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(copied, match.capturedStart() - copied);
        const QString quote = match.captured(1);
        out += quote + QStringLiteral("<path>");
        if (match.hasCaptured(2)) out += quote;
        copied = match.capturedEnd();
    }
    out += QStringView(text).mid(copied);
    return out;
}

std::mutex& journalMutex() {
    static std::mutex mutex;
    return mutex;
}

Json readList(SettingsStore& store) {
    const QString text = store.getString(QLatin1String(kErrorJournalKey)).value_or(QString());
    if (text.isEmpty()) return Json::array();
    Json parsed = parseUntrustedJson<Json>(text.toUtf8());
    if (!parsed.is_array()) return Json::array();
    Json list = Json::array();
    for (auto& element : parsed) {
        if (element.is_object()) list.push_back(std::move(element));
    }
    return list;
}

QString member(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return {};
    return QString::fromStdString(it->get<std::string>());
}

void putIfGiven(Json& object, const char* name, const QString& value) {
    if (!value.isEmpty()) object[name] = value.toStdString();
}

}  // namespace

QString redactPaths(const QString& message) {
    // Invisible characters go first, so that they cannot hide a secret or a
    // path from the patterns below.
    QString text = log::redactSecrets(stripInvisibleCharacters(message, std::nullopt, false));
    text = replaceQuotedPaths(text);
    text.replace(unquotedPath(), QStringLiteral("<path>"));
    return text;
}

QString cleanErrorMessage(const QString& message) {
    return truncateText(redactPaths(message), ErrorJournal::kMessageLimit);
}

ErrorJournal::ErrorJournal(SettingsStore& store, const Clock& clock) : store_(store), clock_(clock) {
    // A journal line rewrites only the journal, never the user's settings.
    store_.keepKeysApart(QStringLiteral("error_journal"),
                         [](const QString& key) { return key == QLatin1String(kErrorJournalKey); });
}

void ErrorJournal::record(const QString& message, const QString& source, const QString& code, const QString& incident,
                          const QString& where) noexcept {
    try {
        Json entry = Json::object();
        entry["ts"] = clock_.now().toUTC().toString(Qt::ISODateWithMs).toStdString();
        entry["source"] = source.toStdString();
        putIfGiven(entry, "code", code);
        putIfGiven(entry, "incident", incident);
        entry["message"] = cleanErrorMessage(message).toStdString();
        putIfGiven(entry, "where", where);

        std::lock_guard lock(journalMutex());
        Json list = readList(store_);
        list.push_back(std::move(entry));
        while (list.size() > static_cast<size_t>(kCapacity)) list.erase(list.begin());
        const std::string text = list.dump(-1, ' ', false, Json::error_handler_t::replace);
        store_.setString(QLatin1String(kErrorJournalKey), QString::fromStdString(text));
    } catch (...) {
        // Recording an error must never raise another one.
    }
}

std::vector<ErrorJournalEntry> ErrorJournal::entries() const {
    std::vector<ErrorJournalEntry> result;
    for (const Json& object : readList(store_)) {
        result.push_back({member(object, "ts"), member(object, "source"), member(object, "code"),
                          member(object, "incident"), member(object, "message"), member(object, "where")});
    }
    return result;
}

void recordError(const QString& message, const QString& source, const QString& code, const QString& incident,
                 const QString& where) noexcept {
    if (!SettingsStore::hasShared()) return;
    ErrorJournal(SettingsStore::shared(), SystemClock::instance()).record(message, source, code, incident, where);
}

std::vector<ErrorJournalEntry> readErrorJournal() {
    if (!SettingsStore::hasShared()) return {};
    return ErrorJournal(SettingsStore::shared(), SystemClock::instance()).entries();
}

}  // namespace vlx
