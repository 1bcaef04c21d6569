/*
 * Makes a throwaway P-256 certificate authority and a server certificate it signs, then writes
 * both certificates and the server key as PEM files. MakeCertificates fixes the order: the CA's
 * key and certificate come first, because the server certificate takes its issuer name and
 * signature from them. Every OpenSSL step goes through Check, which throws std::runtime_error
 * naming the step. The unique_ptr aliases free keys, certificates, names and files on every path,
 * thrown ones included.
 */
#include "FakeTls.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace
{
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;
using NamePtr = std::unique_ptr<X509_NAME, decltype(&X509_NAME_free)>;

void Check(bool ok, const char* what)
{
    if (!ok) {
        throw std::runtime_error(std::string("OpenSSL failed: ") + what);
    }
}

KeyPtr NewKey()
{
    KeyPtr key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    Check(key != nullptr, "key generation");
    return key;
}

NamePtr CommonName(const char* cn)
{
    NamePtr name(X509_NAME_new(), &X509_NAME_free);
    // A length of -1 lets OpenSSL measure cn up to its terminating zero.
    Check(name && X509_NAME_add_entry_by_txt(name.get(), "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn),
                                             -1, -1, 0),
          "name");
    return name;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // issuer gives the authority side and cert the subject side; for the self-signed CA both are
    // the same certificate.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "extension");
    const int added = X509_add_ext(cert, ext, -1);
    // X509_add_ext keeps its own copy, so ext is freed whether or not adding worked.
    X509_EXTENSION_free(ext);
    Check(added == 1, "adding extension");
}

CertPtr NewCertificate(EVP_PKEY* key, const char* cn, long serial, X509* issuer, EVP_PKEY* issuerKey)
{
    CertPtr cert(X509_new(), &X509_free);
    Check(cert != nullptr, "certificate");
    X509* c = cert.get();
    // The value 2 stands for X.509 version 3, which the extensions below need.
    Check(X509_set_version(c, 2) == 1, "version");
    Check(ASN1_INTEGER_set(X509_get_serialNumber(c), serial) == 1, "serial");
    // The certificate is valid from one hour ago to 7 × 24 × 3600 = 604800 seconds ahead, so one
    // made just now is already valid.
    Check(X509_gmtime_adj(X509_getm_notBefore(c), -3600) != nullptr, "not before");
    Check(X509_gmtime_adj(X509_getm_notAfter(c), 7L * 24 * 3600) != nullptr, "not after");
    Check(X509_set_pubkey(c, key) == 1, "public key");
    NamePtr name = CommonName(cn);
    Check(X509_set_subject_name(c, name.get()) == 1, "subject");
    // With no issuer, the certificate names itself as issuer and is signed below with its own key,
    // which makes it the CA.
    Check(X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name.get()) == 1, "issuer");
    X509* signer = issuer ? issuer : c;
    if (!issuer) {
        AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(c, signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(c, signer, NID_ext_key_usage, "serverAuth");
        const std::string names = std::string("DNS:localhost,IP:127.0.0.1,DNS:") + FakeTls::ServiceHost;
        AddExtension(c, signer, NID_subject_alt_name, names.c_str());
    }
    AddExtension(c, signer, NID_subject_key_identifier, "hash");
    // The issuer's key signs when there is one; otherwise the certificate's own key does.
    Check(X509_sign(c, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return cert;
}

std::unique_ptr<FILE, decltype(&std::fclose)> OpenForWriting(const std::string& path)
{
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        throw std::runtime_error("Cannot write " + path);
    }
    return file;
}

void WriteCertificate(const std::string& path, X509* cert)
{
    auto file = OpenForWriting(path);
    Check(PEM_write_X509(file.get(), cert) == 1, "writing certificate");
}

void WriteKey(const std::string& path, EVP_PKEY* key)
{
    auto file = OpenForWriting(path);
    Check(PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "writing key");
}
} // namespace

namespace FakeTls
{
Paths PathsIn(const std::string& dir)
{
    // The names are fixed, so a folder filled once can be found again without making new
    // certificates.
    return {dir + "/ca.pem", dir + "/server.pem", dir + "/server.key"};
}

Paths MakeCertificates(const std::string& dir)
{
    const Paths paths = PathsIn(dir);
    KeyPtr caKey = NewKey();
    CertPtr ca = NewCertificate(caKey.get(), "Tempril test CA", 1, nullptr, nullptr);
    KeyPtr serverKey = NewKey();
    // Serial 2 keeps the server certificate distinct from the CA's serial 1 under the same issuer.
    CertPtr server = NewCertificate(serverKey.get(), "localhost", 2, ca.get(), caKey.get());
    WriteCertificate(paths.CaFile, ca.get());
    // The files are opened "wb", so any earlier files of these names are overwritten.
    WriteCertificate(paths.CertFile, server.get());
    WriteKey(paths.KeyFile, serverKey.get());
    return paths;
}
} // namespace FakeTls
