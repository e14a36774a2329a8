#include "app/catalog/roots/scan_exclusions.h"

#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/core/json_text.h"
#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace vlx {

namespace {

const QString kEntriesKey = QStringLiteral("cvn_scan_exclusion_entries");
const QString kLegacyAllKey = QStringLiteral("cvn_scan_exclusions");
const QString kLegacyFilesKey = QStringLiteral("cvn_scan_exclusions_files");
const QString kLegacyFoldersKey = QStringLiteral("cvn_scan_exclusions_folders");

// How long a change of the list may wait for the disk before it is reported
// as not saved.
constexpr std::chrono::seconds kSaveLimit{15};

std::optional<ScanExclusionKind> kindNamed(const QString& name) {
    for (auto kind : {ScanExclusionKind::folder, ScanExclusionKind::file, ScanExclusionKind::pattern}) {
        if (scanExclusionKindName(kind) == name) return kind;
    }
    return std::nullopt;
}

std::optional<ScanExclusionSource> sourceNamed(const QString& name) {
    for (auto source : {ScanExclusionSource::removeAndIgnore, ScanExclusionSource::typed, ScanExclusionSource::other}) {
        if (scanExclusionSourceName(source) == name) return source;
    }
    return std::nullopt;
}

QString kindWord(ScanExclusionKind kind) {
    switch (kind) {
        case ScanExclusionKind::folder:
            return QStringLiteral("Folder");
        case ScanExclusionKind::file:
            return QStringLiteral("File");
        case ScanExclusionKind::pattern:
            return QStringLiteral("Pattern");
    }
    return {};
}

// The text as code points, so that "?" stands for one character as a reader
// sees it. A lone surrogate stays a value of its own and matches only itself.
std::u32string codePoints(const QString& text) {
    std::u32string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            out.push_back(c.unicode());
        }
    }
    return out;
}

// A typed term as a pattern that matches anywhere in a text: a "*" at each end,
// runs of "*" collapsed into one.
std::u32string wildcardTerm(const QString& term) {
    std::u32string pattern = U"*";
    for (const char32_t c : codePoints(term)) {
        if (c == U'*' && pattern.back() == U'*') continue;
        pattern.push_back(c);
    }
    if (pattern.back() != U'*') pattern.push_back(U'*');
    return pattern;
}

// Whether `pattern` covers all of `text`: "*" any run of characters (separators
// included), "?" any one character. When a character does not fit, the last
// "*" takes one character more and matching resumes after it; an earlier "*"
// never needs to take more, so the work is at most the product of both lengths
// and every pattern gets an answer.
bool wildcardMatches(const std::u32string& pattern, const std::u32string& text) {
    size_t p = 0;
    size_t t = 0;
    std::optional<size_t> star;
    size_t starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            starText = t;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (star) {
            p = *star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

}  // namespace

QString scanExclusionKindName(ScanExclusionKind kind) {
    switch (kind) {
        case ScanExclusionKind::folder:
            return QStringLiteral("folder");
        case ScanExclusionKind::file:
            return QStringLiteral("file");
        case ScanExclusionKind::pattern:
            return QStringLiteral("pattern");
    }
    return {};
}

QString scanExclusionSourceName(ScanExclusionSource source) {
    switch (source) {
        case ScanExclusionSource::removeAndIgnore:
            return QStringLiteral("removeAndIgnore");
        case ScanExclusionSource::typed:
            return QStringLiteral("typed");
        case ScanExclusionSource::other:
            return QStringLiteral("other");
    }
    return {};
}

QString toString(ScanExclusionKind kind) {
    return QStringLiteral("ScanExclusionKind.") + scanExclusionKindName(kind);
}

QString toString(ScanExclusionSource source) {
    return QStringLiteral("ScanExclusionSource.") + scanExclusionSourceName(source);
}

QString toString(const ScanExclusionEntry& entry) {
    return QStringLiteral("ScanExclusionEntry(%1: %2 @%3)")
        .arg(exclusionLabel(entry), entry.value, QString::number(entry.addedAt));
}

QString exclusionLabel(const ScanExclusionEntry& entry) {
    const QString word = kindWord(entry.kind);
    switch (entry.source) {
        case ScanExclusionSource::typed:
            return QStringLiteral("Typed ") + word.toLower();
        case ScanExclusionSource::removeAndIgnore:
            return word + QStringLiteral(" from Remove and ignore");
        case ScanExclusionSource::other:
            return word;
    }
    return word;
}

std::optional<QDateTime> exclusionAddedDate(const ScanExclusionEntry& entry) {
    if (entry.addedAt < 1) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(entry.addedAt);
}

QString exclusionPathKey(const QString& path) {
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

QString exclusionFolderKey(const QString& path) {
    const QString key = exclusionPathKey(path);
    return key.endsWith(QLatin1Char('/')) ? key : key + QLatin1Char('/');
}

QString exclusionKey(const ScanExclusionEntry& entry) {
    if (entry.source != ScanExclusionSource::removeAndIgnore) return entry.value.toLower();
    return entry.kind == ScanExclusionKind::folder ? exclusionFolderKey(entry.value) : exclusionPathKey(entry.value);
}

ScanExclusionKind guessExclusionKind(const QString& text) {
    if (text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'))) return ScanExclusionKind::pattern;
    if (text.endsWith(QLatin1Char('/')) || text.endsWith(QLatin1Char('\\'))) return ScanExclusionKind::folder;
    const QFileInfo info(text);
    if (info.isAbsolute() && info.isDir()) return ScanExclusionKind::folder;
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\'))) return ScanExclusionKind::file;
    return ScanExclusionKind::pattern;
}

std::vector<ScanExclusionEntry> parseScanExclusionEntries(const QString& stored) {
    std::vector<ScanExclusionEntry> entries;
    const Json decoded = parseUntrustedJson<Json>(stored.toUtf8());
    if (decoded.is_discarded()) {
        qWarning().noquote() << QStringLiteral("ScanExclusions: stored list unreadable: not JSON, or nested too deep");
        return entries;
    }
    if (!decoded.is_array()) return entries;
    for (const Json& element : decoded) {
        if (!element.is_object()) continue;
        const QString value = jsonTextMember(element, "value").value_or(QString());
        if (value.isEmpty()) continue;
        ScanExclusionEntry entry;
        entry.value = value;
        entry.kind =
            kindNamed(jsonTextMember(element, "kind").value_or(QString())).value_or(ScanExclusionKind::pattern);
        entry.source =
            sourceNamed(jsonTextMember(element, "source").value_or(QString())).value_or(ScanExclusionSource::other);
        const Json added = element.value("addedAt", Json());
        if (added.is_number_unsigned()) {
            entry.addedAt =
                static_cast<qint64>(std::min<quint64>(added.get<quint64>(), std::numeric_limits<qint64>::max()));
        } else if (added.is_number_integer()) {
            entry.addedAt = std::max<qint64>(0, added.get<qint64>());
        }
        entries.push_back(entry);
    }
    return entries;
}

QString scanExclusionsToJson(const std::vector<ScanExclusionEntry>& entries) {
    Json list = Json::array();
    for (const ScanExclusionEntry& entry : entries) {
        list.push_back(Json{{"value", entry.value.toStdString()},
                            {"kind", scanExclusionKindName(entry.kind).toStdString()},
                            {"source", scanExclusionSourceName(entry.source).toStdString()},
                            {"addedAt", entry.addedAt}});
    }
    return QString::fromStdString(list.dump());
}

ScanExclusions::ScanExclusions(SettingsStore& settings, const Clock& clock) : settings_(settings), clock_(clock) {
    // The list can hold thousands of paths: a change of another setting does
    // not rewrite it, and a change of the list rewrites nothing else.
    settings_.keepKeysApart(QStringLiteral("scan_exclusions"), [](const QString& key) { return key == kEntriesKey; });
}

bool ScanExclusions::save(const std::vector<ScanExclusionEntry>& entries) {
    settings_.setString(kEntriesKey, scanExclusionsToJson(entries));
    return settings_.flush(kSaveLimit);
}

qint64 ScanExclusions::nowMs() const {
    return clock_.now().toMSecsSinceEpoch();
}

std::vector<ScanExclusionEntry> ScanExclusions::loadScanExclusions() {
    std::lock_guard lock(mutex_);
    return loadLocked();
}

std::vector<ScanExclusionEntry> ScanExclusions::loadLocked() {
    const std::optional<QString> stored = settings_.getString(kEntriesKey);
    std::vector<ScanExclusionEntry> entries =
        stored ? parseScanExclusionEntries(*stored) : std::vector<ScanExclusionEntry>{};
    if (!settings_.contains(kLegacyAllKey)) return entries;

    QSet<QString> legacyFiles;
    for (const QString& path : settings_.getStringList(kLegacyFilesKey).value_or(QStringList())) {
        legacyFiles.insert(exclusionPathKey(path));
    }
    QSet<QString> legacyFolders;
    for (const QString& folder : settings_.getStringList(kLegacyFoldersKey).value_or(QStringList())) {
        legacyFolders.insert(folder);
    }
    const qint64 now = nowMs();
    std::vector<ScanExclusionEntry> converted;
    for (const QString& text : settings_.getStringList(kLegacyAllKey).value_or(QStringList())) {
        if (text.isEmpty()) continue;
        ScanExclusionEntry entry{text, ScanExclusionKind::pattern, ScanExclusionSource::typed, now};
        if (legacyFiles.contains(exclusionPathKey(text))) {
            entry.kind = ScanExclusionKind::file;
            entry.source = ScanExclusionSource::removeAndIgnore;
        } else if (legacyFolders.contains(exclusionFolderKey(text))) {
            entry.kind = ScanExclusionKind::folder;
            entry.source = ScanExclusionSource::removeAndIgnore;
        } else {
            entry.kind = guessExclusionKind(text);
        }
        const bool repeated = std::any_of(converted.begin(), converted.end(), [&](const ScanExclusionEntry& earlier) {
            return earlier.kind == entry.kind && earlier.source == entry.source &&
                   exclusionKey(earlier) == exclusionKey(entry);
        });
        if (!repeated) converted.push_back(entry);
    }
    QSet<QString> keys;
    for (const ScanExclusionEntry& entry : entries) keys.insert(exclusionKey(entry));
    for (const ScanExclusionEntry& entry : converted) {
        if (keys.contains(exclusionKey(entry))) continue;
        keys.insert(exclusionKey(entry));
        entries.push_back(entry);
    }
    // One change: the list's own document is written before the old lists go,
    // so a write cut short leaves both, and the next load merges them again.
    settings_.apply(SettingsChanges()
                        .setString(kEntriesKey, scanExclusionsToJson(entries))
                        .remove(kLegacyAllKey)
                        .remove(kLegacyFilesKey)
                        .remove(kLegacyFoldersKey));
    return entries;
}

bool ScanExclusions::saveScanExclusionEntries(const std::vector<ScanExclusionEntry>& entries) {
    std::lock_guard lock(mutex_);
    return save(entries);
}

std::optional<std::vector<ScanExclusionEntry>> ScanExclusions::addScanExclusions(
    const std::vector<ScanExclusionEntry>& entries) {
    std::lock_guard lock(mutex_);
    std::vector<ScanExclusionEntry> all = loadLocked();
    QSet<QString> keys;
    for (const ScanExclusionEntry& entry : all) keys.insert(exclusionKey(entry));
    std::vector<ScanExclusionEntry> kept;
    for (const ScanExclusionEntry& entry : entries) {
        if (entry.value.isEmpty() || keys.contains(exclusionKey(entry))) continue;
        keys.insert(exclusionKey(entry));
        kept.push_back(entry);
    }
    if (kept.empty()) return kept;
    all.insert(all.end(), kept.begin(), kept.end());
    if (!save(all)) return std::nullopt;
    return kept;
}

std::optional<ScanExclusionEntry> ScanExclusions::typedScanExclusion(const QString& text) const {
    const QString value = text.trimmed();
    if (value.isEmpty()) return std::nullopt;
    return ScanExclusionEntry{value, guessExclusionKind(value), ScanExclusionSource::typed, nowMs()};
}

std::optional<ScanExclusionEntry> ScanExclusions::addTypedScanExclusion(const QString& text) {
    const auto entry = typedScanExclusion(text);
    if (!entry) return std::nullopt;
    const auto added = addScanExclusions({*entry});
    if (!added || added->empty()) return std::nullopt;
    return added->front();
}

void ScanExclusions::removeScanExclusion(const ScanExclusionEntry& entry) {
    std::lock_guard lock(mutex_);
    std::vector<ScanExclusionEntry> all = loadLocked();
    const auto before = all.size();
    const QString key = exclusionKey(entry);
    std::erase_if(all, [&](const ScanExclusionEntry& listed) {
        return listed.kind == entry.kind && listed.source == entry.source && exclusionKey(listed) == key;
    });
    if (all.size() != before) settings_.setString(kEntriesKey, scanExclusionsToJson(all));
}

bool ScanExclusions::removeExclusionsByKey(const QStringList& paths, QString (*keyOf)(const QString&)) {
    QSet<QString> keys;
    for (const QString& path : paths) {
        if (!path.isEmpty()) keys.insert(keyOf(path));
    }
    if (keys.isEmpty()) return true;
    std::lock_guard lock(mutex_);
    std::vector<ScanExclusionEntry> all = loadLocked();
    const auto before = all.size();
    std::erase_if(all, [&](const ScanExclusionEntry& entry) { return keys.contains(keyOf(entry.value)); });
    if (all.size() == before) return true;
    return save(all);
}

ScanExclusionMatcher ScanExclusionMatcher::build(const std::vector<ScanExclusionEntry>& entries) {
    ScanExclusionMatcher matcher;
    for (const ScanExclusionEntry& entry : entries) {
        if (entry.value.isEmpty()) continue;
        if (entry.source == ScanExclusionSource::removeAndIgnore && entry.kind == ScanExclusionKind::file) {
            matcher.exactFileKeys_.insert(exclusionPathKey(entry.value));
        } else if (entry.source == ScanExclusionSource::removeAndIgnore && entry.kind == ScanExclusionKind::folder) {
            matcher.folderPrefixes_.push_back(exclusionFolderKey(entry.value));
        } else {
            const QString term = entry.value.toLower();
            if (term.contains(QLatin1Char('*')) || term.contains(QLatin1Char('?'))) {
                matcher.wildcardTerms_.push_back(wildcardTerm(term));
            } else {
                matcher.plainTerms_.push_back(term);
            }
        }
    }
    return matcher;
}

bool ScanExclusionMatcher::isExcluded(const QString& path) const {
    if (!exactFileKeys_.isEmpty() || !folderPrefixes_.empty()) {
        const QString key = exclusionPathKey(path);
        if (exactFileKeys_.contains(key)) return true;
        for (const QString& prefix : folderPrefixes_) {
            if (key.startsWith(prefix)) return true;
        }
    }
    if (plainTerms_.empty() && wildcardTerms_.empty()) return false;
    const QString lower = path.toLower();
    for (const QString& term : plainTerms_) {
        if (lower.contains(term)) return true;
    }
    if (wildcardTerms_.empty()) return false;
    const std::u32string text = codePoints(lower);
    return std::any_of(wildcardTerms_.begin(), wildcardTerms_.end(),
                       [&](const std::u32string& term) { return wildcardMatches(term, text); });
}

}  // namespace vlx
