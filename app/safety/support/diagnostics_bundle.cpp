/*
 * Builds the diagnostics zip in memory from parts that were read beforehand. Each part is scrubbed
 * recursively, turned into compact JSON or JSON lines, and only then handed to libarchive, so
 * everything in the archive has passed through the same privacy rules. A part that failed to load
 * still yields a member, while a failure of the zip writer fails the whole bundle. The known
 * secrets have to be gathered before the build, since scrubbing replaces exactly the values it is
 * given.
 */
#include "app/safety/support/diagnostics_bundle.h"

#include "app/core/error_journal.h"
#include "app/core/file_io.h"
#include "app/core/log.h"
#include "app/core/settings_store.h"

#include <QDebug>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace vlx::support {

namespace {

// Walks arrays and objects down to their strings. Object keys are scrubbed too, because a key can
// hold a path or token as well; if two keys come out equal, the later value takes the place.
// Numbers, booleans and null pass unchanged.
Json scrub(const Json& value, const BundlePrivacy& privacy) {
    if (value.is_string()) {
        return scrubText(QString::fromStdString(value.get<std::string>()), privacy).toStdString();
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& element : value) out.push_back(scrub(element, privacy));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [key, element] : value.items()) {
            out[scrubText(QString::fromStdString(key), privacy).toStdString()] = scrub(element, privacy);
        }
        return out;
    }
    return value;
}

// Without indentation the text is a single line, which the JSON lines members depend on; line
// breaks inside strings are escaped. Invalid UTF-8 is written as the replacement character, where
// the default handler would throw.
QByteArray compact(const Json& value) {
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The real error goes only to the log; the bundle gets a fixed text, so nothing in the message can
// reach the file.
QByteArray unavailable(const QString& error) {
    qWarning().noquote() << u"DiagnosticsBundle: section unavailable: " + error;
    return QByteArrayLiteral(R"({"error":"unavailable"})");
}

QByteArray member(const Result<Json>& part, const BundlePrivacy& privacy) {
    return part ? compact(scrub(*part, privacy)) : unavailable(part.error());
}

// An empty list gives an empty member, which differs from the error object of a failed read. Line
// breaks stand between objects, with none after the last.
QByteArray lines(const Result<std::vector<Json>>& part, const BundlePrivacy& privacy) {
    if (!part) return unavailable(part.error());
    QByteArrayList out;
    for (const Json& object : *part) out.append(compact(scrub(object, privacy)));
    return out.join('\n');
}

// Matches anywhere in the key and in either case, so "apiKey" and "smtp_Password" both count.
bool isSecretKey(const QString& key) {
    static const QRegularExpression secret(QStringLiteral("(token|password|passwd|secret|api_?key|apikey|credential)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return secret.match(key).hasMatch();
}

}  // namespace

QString scrubText(const QString& text, const BundlePrivacy& privacy) {
    QString clean = text;
    // Known values go first, before the pattern pass can alter the text they are searched in. Very
    // short ones are passed over, since replacing a value like "on" would tear up ordinary words.
    for (const QString& secret : privacy.knownSecrets) {
        if (secret.size() >= 4) clean.replace(secret, QStringLiteral("<redacted>"));
    }
    return privacy.includeFullPaths ? log::redactSecrets(clean) : redactPaths(clean);
}

QStringList secretSettingsValues(const SettingsStore& settings) {
    QStringList values;
    for (const QString& key : settings.keys()) {
        if (!isSecretKey(key)) continue;
        const auto value = settings.getString(key);
        // Trimmed, so a value stored with stray spaces is still found where a message quotes it
        // without them.
        if (value && !value->trimmed().isEmpty()) values.append(value->trimmed());
    }
    return values;
}

QString diagnosticsFileName(const QDateTime& localTime) {
    return u"vlx-diagnostics-" + localTime.toString(QStringLiteral("yyyyMMdd-HHmmss")) + u".zip";
}

Json readBundleInfo(const QString& version, const QString& buildNumber, const QString& osVersion,
                    const std::optional<QString>& supportId, std::optional<bool> onlineMode, const QDateTime& now) {
    const auto orUnavailable = [](const QString& text) {
        return text.isEmpty() ? std::string("unavailable") : text.toStdString();
    };
    Json info = Json::object();
    info["app_version"] = orUnavailable(version);
    info["build_number"] = orUnavailable(buildNumber);
    info["platform"] = "Linux";
    info["os_version"] = orUnavailable(osVersion);
    info["support_uuid"] = orUnavailable(supportId.value_or(QString()));
    // Null means the mode is not known, which is different from false.
    info["online_mode"] = onlineMode ? Json(*onlineMode) : Json(nullptr);
    info["generated_at"] = now.toString(Qt::ISODate).toStdString();
    return info;
}

Result<QByteArray> buildDiagnosticsZip(const DiagnosticsContent& content, const BundlePrivacy& privacy) {
    const std::pair<const char*, QByteArray> members[] = {
        {"bundle_info.json", member(content.bundleInfo, privacy)},
        {"recent_errors.json", member(content.recentErrors, privacy)},
        {"api_latency.json", member(content.apiLatency, privacy)},
        {"audit_log.jsonl", lines(content.auditLog, privacy)},
        {"ui_stalls.jsonl", lines(content.uiStalls, privacy)},
    };
    // libarchive writes into this fixed buffer and cannot enlarge it, so the room is reckoned
    // ahead: 64 KiB, plus each member's size and 1 KiB for its headers. Five empty members give
    // 65536 + 5 * 1024 = 70656 bytes.
    qsizetype room = 64 * 1024;
    for (const auto& [name, data] : members) room += data.size() + 1024;
    QByteArray out(room, '\0');
    size_t used = 0;
    // Declared after the buffer and the byte count, so on an early return it is freed before the
    // memory it may still write to. The buffer must not be resized while the writer is open.
    const std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), &archive_write_free);
    if (!writer || archive_write_set_format_zip(writer.get()) != ARCHIVE_OK ||
        archive_write_zip_set_compression_deflate(writer.get()) != ARCHIVE_OK ||
        archive_write_open_memory(writer.get(), out.data(), static_cast<size_t>(out.size()), &used) != ARCHIVE_OK) {
        return tl::make_unexpected(QStringLiteral("the zip writer could not start"));
    }
    const time_t now = QDateTime::currentSecsSinceEpoch();
    for (const auto& [name, data] : members) {
        const std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                                  &archive_entry_free);
        archive_entry_set_pathname(entry.get(), name);
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        // The size has to be set before the header is written. The write below must then report
        // exactly that many bytes; a short count or a negative result fails the bundle.
        archive_entry_set_size(entry.get(), data.size());
        archive_entry_set_mtime(entry.get(), now, 0);
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK ||
            archive_write_data(writer.get(), data.constData(), static_cast<size_t>(data.size())) != data.size()) {
            return tl::make_unexpected(QString::fromUtf8(archive_error_string(writer.get())));
        }
    }
    // Closing writes the zip's central directory, and only then is the used size final. Left to
    // the deleter, that would happen after the bytes had been returned.
    if (archive_write_close(writer.get()) != ARCHIVE_OK) {
        return tl::make_unexpected(QString::fromUtf8(archive_error_string(writer.get())));
    }
    out.truncate(static_cast<qsizetype>(used));
    return out;
}

Result<void> saveDiagnosticsBundle(const QString& path, const QByteArray& zip) {
    return writeFileAtomically(path, zip, 0644);
}

}  // namespace vlx::support
