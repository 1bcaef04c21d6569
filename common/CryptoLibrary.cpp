#include "CryptoLibrary.h"

#include <QString>

#include <openssl/macros.h>
#include <openssl/opensslv.h>

#include <dlfcn.h>

#include "Errors.h"

namespace
{
// The library of the OpenSSL release whose headers we are built with.
constexpr const char* LibraryName = "libcrypto.so." OPENSSL_MSTR(OPENSSL_SHLIB_VERSION);

struct TLoadedApi
{
    TCryptoApi Api;
    QString Error;
};

template <typename TFunction> void Resolve(void* library, const char* name, TFunction& function, QString& error)
{
    function = reinterpret_cast<TFunction>(::dlsym(library, name));
    if (!function && error.isEmpty())
        error = QStringLiteral("%1 lacks %2").arg(QLatin1String(LibraryName), QLatin1String(name));
}

TLoadedApi Load()
{
    TLoadedApi loaded;
    // Never closed: the library stays for the life of the process, as a linked one would.
    void* library = ::dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = ::dlerror();
        loaded.Error = QStringLiteral("Cannot load %1: %2")
                           .arg(QLatin1String(LibraryName), QString::fromLocal8Bit(reason ? reason : "unknown"));
        return loaded;
    }
    TCryptoApi& api = loaded.Api;
    QString& error = loaded.Error;
    Resolve(library, "EVP_md5", api.Md5, error);
    Resolve(library, "EVP_Digest", api.Digest, error);
    Resolve(library, "EVP_MD_CTX_new", api.MdContextNew, error);
    Resolve(library, "EVP_MD_CTX_free", api.MdContextFree, error);
    Resolve(library, "EVP_DigestInit_ex", api.DigestInit, error);
    Resolve(library, "EVP_DigestUpdate", api.DigestUpdate, error);
    Resolve(library, "EVP_DigestFinal_ex", api.DigestFinal, error);
    Resolve(library, "EVP_aes_128_cbc", api.Aes128Cbc, error);
    Resolve(library, "EVP_aes_192_cbc", api.Aes192Cbc, error);
    Resolve(library, "EVP_aes_256_cbc", api.Aes256Cbc, error);
    Resolve(library, "EVP_CIPHER_CTX_new", api.CipherContextNew, error);
    Resolve(library, "EVP_CIPHER_CTX_free", api.CipherContextFree, error);
    Resolve(library, "EVP_CipherInit_ex", api.CipherInit, error);
    Resolve(library, "EVP_CipherUpdate", api.CipherUpdate, error);
    Resolve(library, "EVP_CipherFinal_ex", api.CipherFinal, error);
    Resolve(library, "RAND_bytes", api.RandomBytes, error);
    return loaded;
}
} // namespace

const TCryptoApi& Crypto()
{
    static const TLoadedApi loaded = Load();
    if (!loaded.Error.isEmpty())
        throw ECryptError(loaded.Error);
    return loaded.Api;
}
