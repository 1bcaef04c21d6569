#pragma once

#include <string>

// A throwaway certificate authority and a server certificate signed by it, made at test time so that no key
// is ever committed. The server certificate names localhost, 127.0.0.1 and FakeTls::ServiceHost.
namespace FakeTls
{
// A host name that never resolves; tests reach it through the fake service acting as proxy.
inline constexpr const char* ServiceHost = "notes.tempril.test";

struct Paths
{
    std::string CaFile;   // the CA certificate, PEM: what SSL_CERT_FILE should name
    std::string CertFile; // the server certificate, PEM
    std::string KeyFile;  // the server's private key, PEM
};

// The files a folder holds once MakeCertificates has filled it.
Paths PathsIn(const std::string& dir);
// Makes a new CA and server certificate in dir (which must exist), replacing any there. Throws
// std::runtime_error when OpenSSL fails.
Paths MakeCertificates(const std::string& dir);
} // namespace FakeTls
