/*
 * Loads libcrypto once and resolves each needed function into a TCryptoApi by its exported name.
 * Crypto() runs Load() behind a function-local static, so the first call from any thread does the
 * loading and later calls reuse the result. A load error is stored beside the table and raised as
 * ECryptError on every later call. CryptoLibraryFailure only asks the runtime-library records
 * under the same file name.
 */
#include "CryptoLibrary.h"

#include <QString>

#include <openssl/macros.h>
#include <openssl/opensslv.h>

#include "Errors.h"
#include "RuntimeLibrary.h"

// The library of the OpenSSL release whose headers we are built with.
const char* const CryptoLibraryFileName = "libcrypto.so." OPENSSL_MSTR(OPENSSL_SHLIB_VERSION);

namespace
{
struct TLoadedApi
{
    TCryptoApi Api;
    QString Error;
};

TLoadedApi Load()
{
    TRuntimeLibrary library(CryptoLibraryFileName);
    TLoadedApi loaded;
    TCryptoApi& api = loaded.Api;
    library.Resolve("EVP_md5", api.Md5);
    library.Resolve("EVP_Digest", api.Digest);
    library.Resolve("EVP_MD_CTX_new", api.MdContextNew);
    library.Resolve("EVP_MD_CTX_free", api.MdContextFree);
    library.Resolve("EVP_DigestInit_ex", api.DigestInit);
    library.Resolve("EVP_DigestUpdate", api.DigestUpdate);
    library.Resolve("EVP_DigestFinal_ex", api.DigestFinal);
    library.Resolve("EVP_aes_128_cbc", api.Aes128Cbc);
    library.Resolve("EVP_aes_192_cbc", api.Aes192Cbc);
    library.Resolve("EVP_aes_256_cbc", api.Aes256Cbc);
    library.Resolve("EVP_CIPHER_CTX_new", api.CipherContextNew);
    library.Resolve("EVP_CIPHER_CTX_free", api.CipherContextFree);
    library.Resolve("EVP_CipherInit_ex", api.CipherInit);
    library.Resolve("EVP_CipherUpdate", api.CipherUpdate);
    library.Resolve("EVP_CipherFinal_ex", api.CipherFinal);
    library.Resolve("RAND_bytes", api.RandomBytes);
    // The outcome is checked only after all names are resolved; a failure keeps the library's
    // error text beside the partly filled table.
    if (!library.Finish())
        loaded.Error = library.Error();
    return loaded;
}
} // namespace

const TCryptoApi& Crypto()
{
    // Initialised once per process, so a failed load is never retried.
    static const TLoadedApi loaded = Load();
    if (!loaded.Error.isEmpty())
        throw ECryptError(loaded.Error);
    return loaded.Api;
}

std::optional<TRuntimeLibraryFailure> CryptoLibraryFailure()
{
    return RecordedRuntimeLibraryFailure(QString::fromLatin1(CryptoLibraryFileName));
}
