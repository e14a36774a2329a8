#pragma once

#include <QString>

#include <openssl/types.h>

namespace vlx::test {

// A fresh self-signed certificate for 127.0.0.1 with its key, made for one
// test; every one made differs.
class SelfSignedCertificate {
public:
    SelfSignedCertificate();
    ~SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    // The SHA-256 of the certificate's DER bytes, 64 lower-case hex digits.
    QString fingerprint() const;

    // For a TLS server that presents it (httplib::SSLServer).
    X509* certificate() const { return certificate_; }
    EVP_PKEY* key() const { return key_; }

private:
    EVP_PKEY* key_ = nullptr;
    X509* certificate_ = nullptr;
};

}  // namespace vlx::test
