#pragma once

#include <QString>

#include <optional>

namespace vlx {

// What the last integrity check of a library file found. `unknown` is the
// state of a row no check has judged yet.
enum class IntegrityStatus { unknown, ok, hashMismatch, structuralError, fileNotFound };

// "IntegrityStatus.ok" and so on.
QString integrityStatusText(IntegrityStatus status);
// The text every table stores: "Unknown", "OK", "HashMismatch",
// "StructuralError" or "FileNotFound".
QString storedStatusText(IntegrityStatus status);
// The status a stored text names; `unknown` for anything else.
IntegrityStatus integrityStatusFromStored(const QString& stored);

// The stored statuses that mean the file cannot be trusted to play:
// "StructuralError", "HashMismatch" and "FileNotFound", in any letter case
// (rows copied from older writers hold "structuralError").
bool isIntegrityFlagged(const std::optional<QString>& storedStatus);

// A fingerprint value that names file content: 64 lower-case hexadecimal
// digits. The empty text (no file) and "hash_error_..." (reading failed) are
// not fingerprints and must never be stored or compared as one.
bool isContentFingerprint(const QString& hash);

// The fingerprint to keep in a row: the one just computed when it names
// content, else the one stored before (when that names content), else none.
std::optional<QString> preferredIntegrityHash(const std::optional<QString>& computed,
                                              const std::optional<QString>& stored = std::nullopt);

}  // namespace vlx
