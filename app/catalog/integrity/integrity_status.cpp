/*
 * Translates integrity statuses to text and back through one table, and decides which texts count
 * as a content fingerprint. Both text forms, the way back from stored text and the flag test read
 * the same rows, so a new status needs a row here or it is written as unknown.
 */
#include "app/catalog/integrity/integrity_status.h"

#include "app/core/ascii_digits.h"

#include <array>
#include <utility>

namespace vlx {
namespace {

struct StatusNames {
    IntegrityStatus status;
    const char* name;
    const char* stored;
};

// The unknown row has to stay first, because namesOf falls back to the front row for a value that
// has no entry.
constexpr std::array<StatusNames, 5> kStatusNames{{
    {IntegrityStatus::unknown, "unknown", "Unknown"},
    {IntegrityStatus::ok, "ok", "OK"},
    {IntegrityStatus::hashMismatch, "hashMismatch", "HashMismatch"},
    {IntegrityStatus::structuralError, "structuralError", "StructuralError"},
    {IntegrityStatus::fileNotFound, "fileNotFound", "FileNotFound"},
}};

const StatusNames& namesOf(IntegrityStatus status) {
    for (const StatusNames& names : kStatusNames) {
        if (names.status == status) return names;
    }
    return kStatusNames.front();
}

}  // namespace

QString integrityStatusText(IntegrityStatus status) {
    return QStringLiteral("IntegrityStatus.") + QLatin1String(namesOf(status).name);
}

QString storedStatusText(IntegrityStatus status) {
    return QLatin1String(namesOf(status).stored);
}

IntegrityStatus integrityStatusFromStored(const QString& stored) {
    // The comparison is case-sensitive, unlike the one in isIntegrityFlagged: "structuralError"
    // yields unknown here and counts as flagged there.
    for (const StatusNames& names : kStatusNames) {
        if (stored == QLatin1String(names.stored)) return names.status;
    }
    return IntegrityStatus::unknown;
}

bool isIntegrityFlagged(const std::optional<QString>& storedStatus) {
    if (!storedStatus) return false;
    for (const IntegrityStatus flagged :
         {IntegrityStatus::hashMismatch, IntegrityStatus::structuralError, IntegrityStatus::fileNotFound}) {
        if (storedStatus->compare(QLatin1String(namesOf(flagged).stored), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

bool isContentFingerprint(const QString& hash) {
    // The length test also turns away the empty text; upper-case A to F fails in the loop below.
    if (hash.size() != 64) return false;
    for (const QChar c : hash) {
        if (!(isAsciiDigit(c) || (c >= u'a' && c <= u'f'))) return false;
    }
    return true;
}

std::optional<QString> preferredIntegrityHash(const std::optional<QString>& computed,
                                              const std::optional<QString>& stored) {
    if (computed && isContentFingerprint(*computed)) return computed;
    if (stored && isContentFingerprint(*stored)) return stored;
    return std::nullopt;
}

}  // namespace vlx
