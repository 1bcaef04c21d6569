// libcurl's entry points that the transport uses, loading libcurl when the first of them is called instead of
// when the program starts. libcurl and what it pulls in (TLS, Kerberos, LDAP, SSH, IDN…) are most of the
// dynamic loader's work at a start, and nothing before the first transfer needs them. The transport calls
// curl as usual; each function here forwards to the library's own.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "CurlLibrary.h"

#include <cstdarg>

#include "RuntimeLibrary.h"

const char* const CurlLibraryFileName = "libcurl.so.4";

namespace
{
struct TCurlApi
{
    CURLcode (*GlobalInit)(long) = nullptr;
    CURL* (*EasyInit)() = nullptr;
    CURLcode (*EasySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*EasyPerform)(CURL*) = nullptr;
    CURLcode (*EasyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*EasyCleanup)(CURL*) = nullptr;
    const char* (*EasyStrerror)(CURLcode) = nullptr;
    curl_slist* (*SlistAppend)(curl_slist*, const char*) = nullptr;
    void (*SlistFreeAll)(curl_slist*) = nullptr;
};

TCurlApi LoadApi()
{
    TRuntimeLibrary library(CurlLibraryFileName);
    TCurlApi loaded;
    library.Resolve("curl_global_init", loaded.GlobalInit);
    library.Resolve("curl_easy_init", loaded.EasyInit);
    library.Resolve("curl_easy_setopt", loaded.EasySetopt);
    library.Resolve("curl_easy_perform", loaded.EasyPerform);
    library.Resolve("curl_easy_getinfo", loaded.EasyGetinfo);
    library.Resolve("curl_easy_cleanup", loaded.EasyCleanup);
    library.Resolve("curl_easy_strerror", loaded.EasyStrerror);
    library.Resolve("curl_slist_append", loaded.SlistAppend);
    library.Resolve("curl_slist_free_all", loaded.SlistFreeAll);
    return library.Finish() ? loaded : TCurlApi();
}

// Every function of a library that could not be loaded stays null: the calls below then fail as libcurl's
// own do when it cannot start (no handle, CURLE_FAILED_INIT). The failure itself is recorded and said once.
const TCurlApi& Api()
{
    static const TCurlApi api = LoadApi();
    return api;
}
} // namespace

std::optional<TRuntimeLibraryFailure> CurlLibraryFailure()
{
    return RecordedRuntimeLibraryFailure(QString::fromLatin1(CurlLibraryFileName));
}

extern "C" {

CURLcode curl_global_init(long flags)
{
    return Api().GlobalInit ? Api().GlobalInit(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init()
{
    return Api().EasyInit ? Api().EasyInit() : nullptr;
}

// The one argument after the option is a long, a pointer, a function pointer or a curl_off_t, told by the
// option's number range as libcurl itself tells it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
{
    if (!Api().EasySetopt)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, option);
    CURLcode result = CURLE_OK;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = Api().EasySetopt(handle, option, va_arg(arguments, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = Api().EasySetopt(handle, option, va_arg(arguments, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        result = Api().EasySetopt(handle, option, va_arg(arguments, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        result = Api().EasySetopt(handle, option, va_arg(arguments, curl_off_t));
    else
        result = Api().EasySetopt(handle, option, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

CURLcode curl_easy_perform(CURL* handle)
{
    return Api().EasyPerform ? Api().EasyPerform(handle) : CURLE_FAILED_INIT;
}

// Every piece of information is written through the one pointer that follows.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...)
{
    if (!Api().EasyGetinfo)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    void* target = va_arg(arguments, void*);
    va_end(arguments);
    return Api().EasyGetinfo(handle, info, target);
}

void curl_easy_cleanup(CURL* handle)
{
    if (Api().EasyCleanup)
        Api().EasyCleanup(handle);
}

const char* curl_easy_strerror(CURLcode code)
{
    return Api().EasyStrerror ? Api().EasyStrerror(code) : "libcurl.so.4 could not be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    return Api().SlistAppend ? Api().SlistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list)
{
    if (Api().SlistFreeAll)
        Api().SlistFreeAll(list);
}
}
