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
#include "TestHelpers.h"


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
    // Over a transport made as the tool makes it.
    explicit NoteStoreOver(const std::string& url) : NoteStoreOver(std::make_shared<TCurlHttpTransport>(url)) {}
    // Over one that takes replies of at most maxReplyBytes.
    NoteStoreOver(const std::string& url, std::size_t maxReplyBytes)
        : NoteStoreOver(std::make_shared<TCurlHttpTransport>(url, TCurlHttpTransport::DefaultTimeouts(), maxReplyBytes))
    {
    }
    explicit NoteStoreOver(std::shared_ptr<TCurlHttpTransport> transport)
        : Transport(std::move(transport)),
          Client(std::make_shared<evernote::edam::NoteStoreClient>(MakeEdamProtocol(Transport)))
    {
    }
    std::shared_ptr<TCurlHttpTransport> Transport;
    std::shared_ptr<evernote::edam::NoteStoreClient> Client;
};
