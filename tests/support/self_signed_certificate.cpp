/*
 * Builds a P-256 key and an X.509 certificate signed with that same key, in memory. The
 * constructor fills in and signs the certificate, the fingerprint is computed from its encoded
 * form on each call, and the destructor frees both objects.
 */
#include "tests/support/self_signed_certificate.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>

namespace vlx::test {

SelfSignedCertificate::SelfSignedCertificate() : key_(EVP_EC_gen("P-256")), certificate_(X509_new()) {
    static std::atomic<long> serial{1};
    X509* cert = certificate_;
    // The version field counts from zero, so 2 means X.509 v3, the version that allows the
    // extension added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Starting an hour in the past keeps the certificate valid for a peer whose clock runs
    // slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key_);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* names = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1")) {
        X509_add_ext(cert, names, -1);
        X509_EXTENSION_free(names);
    }
    // Signing comes last because the signature covers every field set above.
    X509_sign(cert, key_, EVP_sha256());
}

SelfSignedCertificate::~SelfSignedCertificate() {
    X509_free(certificate_);
    EVP_PKEY_free(key_);
}

QString SelfSignedCertificate::fingerprint() const {
    unsigned char* der = nullptr;
    // With `der` null, OpenSSL allocates the buffer itself, hence the OPENSSL_free after the copy.
    const int length = i2d_X509(certificate_, &der);
    const QByteArray bytes(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

}  // namespace vlx::test
