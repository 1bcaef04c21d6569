#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <QDir>
#include <QTemporaryDir>

#include "CurlHttpTransport.h"
#include "EdamInterfaces.h"
#include "FakeTls.h"

// Sets an environment variable for the lifetime of the object, then restores what was there.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : FName(name)
    {
        if (const char* old = std::getenv(name)) {
            FOld = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (FOld) {
            ::setenv(FName, FOld->c_str(), 1);
        } else {
            ::unsetenv(FName);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// Certificates made once per test process: the ones the fake service serves, and a second, unrelated CA
// that a client may be told to trust instead.
class TestCertificates
{
public:
    static const FakeTls::Paths& Served() { return Instance().FServed; }
    static const FakeTls::Paths& Unrelated() { return Instance().FUnrelated; }

private:
    TestCertificates()
    {
        QDir(FDir.path()).mkpath(QStringLiteral("served"));
        QDir(FDir.path()).mkpath(QStringLiteral("unrelated"));
        FServed = FakeTls::MakeCertificates((FDir.path() + QStringLiteral("/served")).toStdString());
        FUnrelated = FakeTls::MakeCertificates((FDir.path() + QStringLiteral("/unrelated")).toStdString());
    }
    static TestCertificates& Instance()
    {
        static TestCertificates certificates;
        return certificates;
    }

    QTemporaryDir FDir;
    FakeTls::Paths FServed;
    FakeTls::Paths FUnrelated;
};

// Short time-outs for the length of a test, so that a stall fails fast.
class ScopedTimeouts
{
public:
    explicit ScopedTimeouts(TTransportTimeouts timeouts) : FOld(TCurlHttpTransport::DefaultTimeouts())
    {
        TCurlHttpTransport::SetDefaultTimeouts(timeouts);
    }
    ~ScopedTimeouts() { TCurlHttpTransport::SetDefaultTimeouts(FOld); }

private:
    TTransportTimeouts FOld;
};

// A note-store client straight over our transport.
struct NoteStoreOver
{
    explicit NoteStoreOver(const std::string& url)
        : Transport(std::make_shared<TCurlHttpTransport>(url)),
          Client(std::make_shared<evernote::edam::NoteStoreClient>(MakeEdamProtocol(Transport)))
    {
    }
    std::shared_ptr<TCurlHttpTransport> Transport;
    std::shared_ptr<evernote::edam::NoteStoreClient> Client;
};
