#include <gtest/gtest.h>

#include <thread>

#include <thrift/Thrift.h>
#include <thrift/transport/TTransportException.h>

#include "EdamTime.h"
#include "EvernoteFinder.h"
#include "FakeData.h"
#include "FakeNoteService.h"
#include "NoteServiceTestSupport.h"

using apache::thrift::TException;
using apache::thrift::transport::TTransportException;

namespace
{
// Parameterised cases are named by number; PrintTo shows their text.
struct CaseNumber
{
    template <class T> std::string operator()(const testing::TestParamInfo<T>& param) const
    {
        return "Case" + std::to_string(param.index);
    }
};

// The user store is asked on the note-store host without a port, so the tests give the account a host name
// and let the fake service stand in as that host's proxy.
class EvernoteFinderTest : public testing::Test
{
protected:
    void SetUp() override { seeded = FakeData::Seed(service); }

    void StartHttp()
    {
        service.Start();
        proxy.emplace("http_proxy", service.ProxyUrl());
    }

    void StartHttps(const FakeTls::Paths& trusted)
    {
        ca.emplace("SSL_CERT_FILE", trusted.CaFile);
        service.StartTls(TestCertificates::Served());
        proxy.emplace("https_proxy", service.ProxyUrl());
    }

    static QString StoreUrl(const char* scheme = "http")
    {
        return QString::fromLatin1(scheme) + QStringLiteral("://") + QLatin1String(FakeTls::ServiceHost) +
               QStringLiteral("/shard/s1/notestore");
    }

    QString Token() const { return QString::fromStdString(seeded.Token); }
    QString NoteGuid() const { return QString::fromStdString(seeded.NoteGuid); }

    FakeNoteService service;
    FakeData::Seeded seeded;
    std::optional<TScopedEnv> proxy;
    std::optional<TScopedEnv> ca;
};

TEST_F(EvernoteFinderTest, ANewConnectionAnswersEmptyWithoutNetwork)
{
    TEvernoteFinder finder(Token(), StoreUrl());
    EXPECT_FALSE(finder.Enable());
    EXPECT_EQ(finder.Username(), QString());
    EXPECT_EQ(finder.Name(), QString());
    EXPECT_EQ(finder.Email(), QString());
    EXPECT_EQ(finder.ShardId(), QString());
    EXPECT_EQ(finder.UserId(), 0);
    EXPECT_EQ(finder.Uploaded(), 0);
    EXPECT_EQ(finder.UploadLimit(), 0);
    EXPECT_EQ(finder.UploadLimitEnd(), 0.0);
    EXPECT_EQ(finder.IFToken(), Token());
    EXPECT_EQ(finder.IFNoteStore(), nullptr);
    EXPECT_EQ(finder.RuDuduzuValues().Count(), 0);
    EXPECT_THROW(finder.GetNote(NoteGuid(), false, false, true, true), TTransportException);
    EXPECT_TRUE(service.Requests().empty());
}

TEST_F(EvernoteFinderTest, AuthTokenProbesTheNoteStoreThenFetchesTheUser)
{
    StartHttp();
    service.SetUploaded(4096);
    TEvernoteFinder finder(Token(), StoreUrl());
    ASSERT_TRUE(finder.AuthToken()) << finder.LastError().toStdString();

    EXPECT_TRUE(finder.Enable());
    EXPECT_EQ(finder.LastError(), QString());
    EXPECT_EQ(finder.UserId(), seeded.UserId);
    EXPECT_EQ(finder.Username(), QStringLiteral("fakeuser"));
    EXPECT_EQ(finder.Name(), QStringLiteral("Fake fakeuser"));
    EXPECT_EQ(finder.Email(), QStringLiteral("fakeuser@example.invalid"));
    EXPECT_EQ(finder.ShardId(), QStringLiteral("s1"));
    EXPECT_EQ(finder.UploadLimit(), 10LL * 1024 * 1024 * 1024);
    // 1700000000999 ms is 2023-11-14 22:13:20 UTC, 23:13:20 in Berlin.
    EXPECT_TRUE(SameDateTime(finder.UploadLimitEnd(), EncodeDateTime(2023, 11, 14, 23, 13, 20, 0)));
    ASSERT_NE(finder.IFUserStoreUser(), nullptr);

    const std::vector<FakeHttpRequest> requests = service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Target, "http://notes.tempril.test/shard/s1/notestore");
    EXPECT_EQ(requests[1].Target, "http://notes.tempril.test/edam/user");

    EXPECT_EQ(finder.Uploaded(), 4096);
    EXPECT_EQ(service.Requests().size(), 3u);
}

TEST_F(EvernoteFinderTest, TheUserStoreIsAskedWithoutPortOrUserInformation)
{
    StartHttp();
    TEvernoteFinder finder(Token(), QStringLiteral("http://someone:secret@notes.tempril.test:8080/shard/s1/notestore"));
    EXPECT_EQ(finder.BaseUrl(), QStringLiteral("http://notes.tempril.test/"));
    ASSERT_TRUE(finder.AuthToken()) << finder.LastError().toStdString();
    const std::vector<FakeHttpRequest> requests = service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Host, "notes.tempril.test:8080");
    EXPECT_EQ(requests[1].Host, "notes.tempril.test");
    EXPECT_EQ(requests[1].Path, "/edam/user");
}

struct BaseUrlCase
{
    const char* StoreUrl;
    const char* BaseUrl;
};

void PrintTo(const BaseUrlCase& value, std::ostream* out)
{
    *out << "\"" << value.StoreUrl << "\"";
}

class EvernoteFinderBaseUrl : public testing::TestWithParam<BaseUrlCase>
{
};

TEST_P(EvernoteFinderBaseUrl, IsSchemeHostAndSlash)
{
    const TEvernoteFinder finder(QStringLiteral("t"), QString::fromUtf8(GetParam().StoreUrl));
    EXPECT_EQ(finder.BaseUrl(), QString::fromUtf8(GetParam().BaseUrl)) << GetParam().StoreUrl;
}

INSTANTIATE_TEST_SUITE_P(Cases, EvernoteFinderBaseUrl,
                         testing::Values(BaseUrlCase{"https://www.evernote.com/shard/s1/notestore",
                                                     "https://www.evernote.com/"},
                                         BaseUrlCase{"https://host:8443/shard/s1/notestore?x=1#f", "https://host/"},
                                         BaseUrlCase{"https://user:pw@host/shard", "https://host/"},
                                         BaseUrlCase{"https://host?x=1", "https://host/"},
                                         BaseUrlCase{"https://[::1]:8443/notestore", "https://[::1]/"},
                                         BaseUrlCase{"host/shard/s1/notestore", ":///"}, BaseUrlCase{"", ":///"},
                                         BaseUrlCase{"https://", "https:///"}),
                         CaseNumber());

TEST_F(EvernoteFinderTest, ANoteStoreUrlWithoutSchemeFailsToConnect)
{
    StartHttp();
    TEvernoteFinder finder(Token(), QStringLiteral("notes.tempril.test/shard/s1/notestore"));
    EXPECT_FALSE(finder.AuthToken());
    EXPECT_FALSE(finder.Enable());
    EXPECT_FALSE(finder.LastError().isEmpty());
}

TEST_F(EvernoteFinderTest, ExpiredOrUnknownTokensDoNotConnect)
{
    StartHttp();
    for (const std::string& token : {seeded.ExpiredToken, std::string("S=s1:U=1:E=zz"), std::string()}) {
        TEvernoteFinder finder(QString::fromStdString(token), StoreUrl());
        EXPECT_FALSE(finder.AuthToken()) << token;
        EXPECT_FALSE(finder.Enable());
        EXPECT_EQ(finder.UserId(), 0);
        EXPECT_EQ(finder.Username(), QString());
    }
    // Each attempt stopped at the probe.
    EXPECT_EQ(service.Requests().size(), 3u);
}

TEST_F(EvernoteFinderTest, ConnectingAgainKeepsTheUserIdAndAFailureHidesTheUser)
{
    StartHttp();
    TEvernoteFinder finder(Token(), StoreUrl());
    ASSERT_TRUE(finder.AuthToken());
    ASSERT_TRUE(finder.AuthToken());
    EXPECT_EQ(finder.UserId(), seeded.UserId);

    service.SetFailure(FakeFailure::Http500);
    EXPECT_FALSE(finder.AuthToken());
    EXPECT_FALSE(finder.Enable());
    EXPECT_EQ(finder.UserId(), 0);
    EXPECT_EQ(finder.Username(), QString());
    EXPECT_NE(finder.LastError().indexOf(QStringLiteral("500")), -1);

    service.SetFailure(FakeFailure::None);
    EXPECT_TRUE(finder.AuthToken());
    EXPECT_EQ(finder.UserId(), seeded.UserId);
}

// The state others read while a connection is made and after: created, connecting from the moment it is said to
// be (before AuthToken has begun) until AuthToken ends, then connected or failed.
TEST_F(EvernoteFinderTest, TheConnectionStateFollowsEachAttempt)
{
    using TState = TEvernoteFinder::TConnectionState;
    StartHttp();
    TEvernoteFinder finder(Token(), StoreUrl());
    EXPECT_EQ(finder.ConnectionState(), TState::Created);
    finder.BeginConnecting();
    EXPECT_EQ(finder.ConnectionState(), TState::Connecting);
    EXPECT_FALSE(finder.Enable());

    service.Hold();
    bool connected = false;
    std::thread connecting([&finder, &connected] { connected = finder.AuthToken(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (service.Requests().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(finder.ConnectionState(), TState::Connecting);
    service.Release();
    connecting.join();
    ASSERT_TRUE(connected) << finder.LastError().toStdString();
    EXPECT_EQ(finder.ConnectionState(), TState::Connected);

    service.SetFailure(FakeFailure::Http500);
    EXPECT_FALSE(finder.AuthToken());
    EXPECT_EQ(finder.ConnectionState(), TState::Failed);
}

TEST_F(EvernoteFinderTest, GetNotePassesTheFlagsAndRaisesServiceErrors)
{
    StartHttp();
    TEvernoteFinder finder(Token(), StoreUrl());
    ASSERT_TRUE(finder.AuthToken());

    const INote note = finder.GetNote(NoteGuid(), false, false, true, true);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->guid, seeded.NoteGuid);
    EXPECT_FALSE(note->__isset.content);
    ASSERT_EQ(note->resources.size(), 3u);
    EXPECT_FALSE(note->resources[0].data.__isset.body);
    EXPECT_TRUE(note->resources[0].recognition.__isset.body);
    EXPECT_TRUE(note->resources[0].alternateData.__isset.body);
    EXPECT_EQ(note->resources[0].attributes.fileName, "scan0.png");

    EXPECT_TRUE(finder.GetNote(NoteGuid(), true, true, false, false)->resources[0].data.__isset.body);
    EXPECT_THROW(finder.GetNote(QStringLiteral("no-such-guid"), false, false, true, true),
                 evernote::edam::EDAMNotFoundException);
    EXPECT_TRUE(finder.Enable());
}

class EvernoteFinderFailure : public EvernoteFinderTest, public testing::WithParamInterface<FakeFailure>
{
};

TEST_P(EvernoteFinderFailure, AuthTokenReturnsFalseAndGetNoteRaises)
{
    StartHttp();
    TEvernoteFinder finder(Token(), StoreUrl());
    ASSERT_TRUE(finder.AuthToken());
    service.SetFailure(GetParam());
    EXPECT_THROW(finder.GetNote(NoteGuid(), false, false, true, true), TException);
    EXPECT_FALSE(finder.AuthToken());
    EXPECT_FALSE(finder.Enable());
}

std::string FailureName(const testing::TestParamInfo<FakeFailure>& param)
{
    static const char* const names[] = {"None", "Http500", "Garbage", "TruncatedMessage", "TruncatedBody"};
    return names[static_cast<int>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(Cases, EvernoteFinderFailure,
                         testing::Values(FakeFailure::Http500, FakeFailure::Garbage, FakeFailure::TruncatedMessage,
                                         FakeFailure::TruncatedBody),
                         FailureName);

TEST_F(EvernoteFinderTest, ADownOrSlowServiceFailsWithinTheTimeOuts)
{
    const ScopedTimeouts timeouts({std::chrono::milliseconds(2000), std::chrono::milliseconds(1000)});
    StartHttp();
    TEvernoteFinder finder(Token(), StoreUrl());
    service.SetDelay(std::chrono::seconds(30));
    EXPECT_FALSE(finder.AuthToken());
    service.Stop();
    EXPECT_FALSE(finder.AuthToken());
    EXPECT_THROW(finder.GetNote(NoteGuid(), false, false, true, true), TTransportException);
}

TEST_F(EvernoteFinderTest, ConnectsOverHttpsWithTheTrustedCa)
{
    StartHttps(TestCertificates::Served());
    TEvernoteFinder finder(Token(), StoreUrl("https"));
    ASSERT_TRUE(finder.AuthToken()) << finder.LastError().toStdString();
    EXPECT_EQ(finder.GetNote(NoteGuid(), false, false, true, true)->guid, seeded.NoteGuid);
    for (const FakeHttpRequest& request : service.Requests()) {
        EXPECT_TRUE(request.Tls);
    }
}

TEST_F(EvernoteFinderTest, RefusesACertificateOfAnUnknownCa)
{
    StartHttps(TestCertificates::Unrelated());
    TEvernoteFinder finder(Token(), StoreUrl("https"));
    EXPECT_FALSE(finder.AuthToken());
    EXPECT_TRUE(service.Requests().empty());
}

TEST_F(EvernoteFinderTest, ConnectedOnOneThreadUsedOnAnother)
{
    StartHttp();
    auto finder = std::make_unique<TEvernoteFinder>(Token(), StoreUrl());
    bool connected = false;
    std::thread worker([&] {
        finder->RuDuduzuValues().SetValue(QStringLiteral("Raw"), QStringLiteral("oauth_token=x"));
        connected = finder->AuthToken();
    });
    worker.join();
    ASSERT_TRUE(connected);
    EXPECT_EQ(finder->UserId(), seeded.UserId);
    EXPECT_EQ(finder->RuDuduzuValues().Values(QStringLiteral("Raw")), QStringLiteral("oauth_token=x"));
    EXPECT_EQ(finder->GetNote(NoteGuid(), false, false, true, true)->guid, seeded.NoteGuid);
}
} // namespace
