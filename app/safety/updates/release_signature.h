#pragma once

#include "app/base/result.h"

#include <QByteArray>
#include <QString>

namespace vlx::updates {

// Decodes RFC 4648 base64 in either alphabet (standard or URL-safe); the
// padding is required. White space is not allowed inside.
Result<QByteArray> decodeBase64Padded(const QString& text);

// The release key as the program embeds it: the standard base64 of a 44-byte
// DER SubjectPublicKeyInfo of an Ed25519 key. This build's value comes from
// the build setting VLX_UPDATE_PUBLIC_KEY; without it, the text is empty and
// nothing can be verified, so no update and no tool package is ever taken.
QString embeddedUpdateKeyText();

// The raw 32-byte key inside `spkiText`, as standard base64. Fails with
// "Ed25519 SPKI must be 44 bytes, got N" or "Not an Ed25519
// SubjectPublicKeyInfo (DER prefix mismatch)".
Result<QString> decodeUpdatePublicKey(const QString& spkiText);

// Ed25519 (RFC 8032, pure) over `message` with the raw 32-byte key; false for
// a key or signature of the wrong length. Fails only when the verifier itself
// cannot run.
Result<bool> verifyEd25519(const QByteArray& rawKey, const QByteArray& message, const QByteArray& signature);

// The check every signed download takes: `signatureText` is base64 (either
// alphabet, padded, white space around it ignored) of the 64-byte signature
// over `message`, verified against the key in `spkiText`. False with one log
// line under `logPrefix` for each reason a signature is refused.
bool verifySignedBytes(const QByteArray& message, const QString& signatureText, const QString& spkiText,
                       const QString& logPrefix);

}  // namespace vlx::updates
