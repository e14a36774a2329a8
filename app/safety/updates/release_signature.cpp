/*
 * Decides whether downloaded bytes were signed with the release key. verifySignedBytes is the
 * entry point: it decodes the signature text, unwraps the raw key from its DER wrapping, and
 * passes both to OpenSSL through verifyEd25519. Every obstacle on the way, from bad base64 to a
 * verifier that cannot start, ends in false with a log line, so a caller needs to test just one
 * value. The strict base64 decoder serves both signature and key.
 */
#include "app/safety/updates/release_signature.h"

#include "app/core/ascii_digits.h"

#include <QDebug>

#include <openssl/evp.h>

#include <array>
#include <memory>

#ifndef VLX_UPDATE_PUBLIC_KEY
#define VLX_UPDATE_PUBLIC_KEY ""
#endif

namespace vlx::updates {

namespace {

constexpr std::array<unsigned char, 12> kEd25519SpkiPrefix{0x30, 0x2A, 0x30, 0x05, 0x06, 0x03,
                                                          0x2B, 0x65, 0x70, 0x03, 0x21, 0x00};
// The 12 prefix bytes plus the 32 raw key bytes.
constexpr qsizetype kSpkiSize = 44;
constexpr qsizetype kRawKeySize = 32;
constexpr qsizetype kSignatureSize = 64;

// The padding sign is left out on purpose: decodeBase64Padded strips it from the end first, so one
// found elsewhere is an error.
bool isBase64Character(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || isAsciiDigit(c) || c == u'+' || c == u'/' ||
           c == u'-' || c == u'_';
}

}  // namespace

Result<QByteArray> decodeBase64Padded(const QString& text) {
    if (text.size() % 4 != 0) {
        return tl::make_unexpected(QStringLiteral("length %1 is not a multiple of 4 (padding missing)").arg(text.size()));
    }
    qsizetype end = text.size();
    int padding = 0;
    // At most two signs are taken off. AB== leaves AB, while A=== leaves A=, whose remaining sign
    // the loop below refuses.
    while (end > 0 && text[end - 1] == u'=' && padding < 2) {
        --end;
        ++padding;
    }
    QByteArray standard;
    standard.reserve(text.size());
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (!isBase64Character(c)) {
            return tl::make_unexpected(QStringLiteral("character at %1 is not base64").arg(i));
        }
        // Both alphabets are brought to the standard one, as the decoder below is called for that
        // one. The cast loses nothing, since the check above lets only ASCII through.
        standard.append(c == u'-' ? '+' : c == u'_' ? '/' : static_cast<char>(c.unicode()));
    }
    standard.append(QByteArray(padding, '='));
    // Without this option Qt skips invalid characters silently and returns whatever is left.
    auto decoded = QByteArray::fromBase64Encoding(standard, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return tl::make_unexpected(QStringLiteral("not valid base64"));
    return *decoded;
}

QString embeddedUpdateKeyText() { return QStringLiteral(VLX_UPDATE_PUBLIC_KEY); }

Result<QString> decodeUpdatePublicKey(const QString& spkiText) {
    const auto der = decodeBase64Padded(spkiText.trimmed());
    if (!der) return tl::make_unexpected(der.error());
    // Must come before the prefix loop, which indexes the first 12 bytes unchecked. A key of the
    // right size is 60 characters of base64, the last one padding.
    if (der->size() != kSpkiSize) {
        return tl::make_unexpected(QStringLiteral("Ed25519 SPKI must be 44 bytes, got %1").arg(der->size()));
    }
    for (std::size_t i = 0; i < kEd25519SpkiPrefix.size(); ++i) {
        if (static_cast<unsigned char>((*der)[qsizetype(i)]) != kEd25519SpkiPrefix[i]) {
            return tl::make_unexpected(QStringLiteral("Not an Ed25519 SubjectPublicKeyInfo (DER prefix mismatch)"));
        }
    }
    // Returned as text again, so a caller that needs the bytes decodes once more.
    return QString::fromLatin1(der->mid(qsizetype(kEd25519SpkiPrefix.size())).toBase64());
}

Result<bool> verifyEd25519(const QByteArray& rawKey, const QByteArray& message, const QByteArray& signature) {
    // A wrong length is a plain refusal, not an error. It also keeps OpenSSL from being handed a
    // key or signature of another size.
    if (rawKey.size() != kRawKeySize || signature.size() != kSignatureSize) return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(rawKey.data()),
                                    static_cast<size_t>(rawKey.size())),
        &EVP_PKEY_free);
    if (!key) return tl::make_unexpected(QStringLiteral("the Ed25519 key could not be loaded"));
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing. For the same reason the whole
    // message goes to one EVP_DigestVerify call, not in pieces.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return tl::make_unexpected(QStringLiteral("the Ed25519 verifier could not start"));
    }
    const int verdict = EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                         static_cast<size_t>(signature.size()),
                                         reinterpret_cast<const unsigned char*>(message.data()),
                                         static_cast<size_t>(message.size()));
    // OpenSSL returns 1 for a match and 0 or a negative number otherwise. Converting the number
    // straight to bool would turn a negative one into true.
    return verdict == 1;
}

bool verifySignedBytes(const QByteArray& message, const QString& signatureText, const QString& spkiText,
                       const QString& logPrefix) {
    // decodeBase64Padded refuses white space, so a line break around the signature must go first.
    const QString trimmed = signatureText.trimmed();
    if (trimmed.isEmpty()) {
        qWarning().noquote() << logPrefix + u"no signature supplied — rejecting.";
        return false;
    }
    const auto signature = decodeBase64Padded(trimmed);
    if (!signature) {
        qWarning().noquote() << logPrefix + u"signature is not valid base64 — " + signature.error();
        return false;
    }
    // verifyEd25519 would also refuse this, but without a reason in the log. A 64-byte signature
    // is 88 characters of base64, ending in two padding signs.
    if (signature->size() != kSignatureSize) {
        qWarning().noquote() << logPrefix +
                                    QStringLiteral("signature is %1 bytes (want 64) — rejecting.").arg(signature->size());
        return false;
    }
    const auto keyText = decodeUpdatePublicKey(spkiText);
    // The key is decoded twice: from its wrapped text to the raw key's text, then to bytes. An
    // error from the first step is carried over, so the branch below handles both.
    const auto rawKey = keyText ? decodeBase64Padded(*keyText) : Result<QByteArray>(tl::make_unexpected(keyText.error()));
    if (!rawKey) {
        qWarning().noquote() << logPrefix + u"embedded update public key is malformed — " + rawKey.error() +
                                    u". Rejecting, since nothing can be verified against it.";
        return false;
    }
    const auto verdict = verifyEd25519(*rawKey, message, *signature);
    // The result has two layers: this one asks whether the check ran, the next whether the
    // signature matched. Testing only this one would accept a bad signature.
    if (!verdict) {
        qWarning().noquote() << logPrefix + u"verification threw — " + verdict.error() + u". Rejecting.";
        return false;
    }
    if (!*verdict) {
        qWarning().noquote() << logPrefix +
                                    u"signature did NOT verify — not produced by the VLX release key. Discarding.";
        return false;
    }
    return true;
}

}  // namespace vlx::updates
