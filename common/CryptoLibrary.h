#pragma once

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <optional>

#include "RuntimeLibraryFailure.h"

// The functions of OpenSSL's libcrypto that our digests and ciphers use. The library is loaded when the first
// of them is needed instead of when the program starts: loading it is a noticeable part of every start, and
// nothing before the first stored account or attachment digest needs it.
struct TCryptoApi
{
    decltype(&::EVP_md5) Md5 = nullptr;
    decltype(&::EVP_Digest) Digest = nullptr;
    decltype(&::EVP_MD_CTX_new) MdContextNew = nullptr;
    decltype(&::EVP_MD_CTX_free) MdContextFree = nullptr;
    decltype(&::EVP_DigestInit_ex) DigestInit = nullptr;
    decltype(&::EVP_DigestUpdate) DigestUpdate = nullptr;
    decltype(&::EVP_DigestFinal_ex) DigestFinal = nullptr;
    decltype(&::EVP_aes_128_cbc) Aes128Cbc = nullptr;
    decltype(&::EVP_aes_192_cbc) Aes192Cbc = nullptr;
    decltype(&::EVP_aes_256_cbc) Aes256Cbc = nullptr;
    decltype(&::EVP_CIPHER_CTX_new) CipherContextNew = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) CipherContextFree = nullptr;
    decltype(&::EVP_CipherInit_ex) CipherInit = nullptr;
    decltype(&::EVP_CipherUpdate) CipherUpdate = nullptr;
    decltype(&::EVP_CipherFinal_ex) CipherFinal = nullptr;
    decltype(&::RAND_bytes) RandomBytes = nullptr;
};

// libcrypto's functions, the library loaded at the first call (from any thread). Raises ECryptError when the
// library or one of the functions cannot be loaded; that failure is recorded and said once (see
// RecordRuntimeLibraryFailure).
const TCryptoApi& Crypto();

// The file name under which libcrypto is loaded.
extern const char* const CryptoLibraryFileName;

// Why libcrypto could not be loaded, once a first use has tried and failed; none before that. Loads nothing.
std::optional<TRuntimeLibraryFailure> CryptoLibraryFailure();
