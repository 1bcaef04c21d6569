#pragma once

#include <QDateTime>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <string>

#include "AccountStore.h"
#include "EdamTime.h"
#include "FakeData.h"
#include "FakeNoteService.h"
#include "FakeTls.h"
#include "RuDuduzuUtils.h"

// The fake note service over HTTPS, reached as FakeTls::ServiceHost through its own proxy (the user store is
// asked on the note store's host without a port), with accounts whose tokens the tests choose.
class AccountService
{
public:
    AccountService()
    {
        QDir(FCertDir.path()).mkpath(QStringLiteral("tls"));
        const FakeTls::Paths tls = FakeTls::MakeCertificates((FCertDir.path() + QStringLiteral("/tls")).toStdString());
        Service.StartTls(tls);
        ::setenv("SSL_CERT_FILE", tls.CaFile.c_str(), 1);
        ::setenv("https_proxy", Service.ProxyUrl().c_str(), 1);
    }
    ~AccountService()
    {
        ::unsetenv("https_proxy");
        ::unsetenv("SSL_CERT_FILE");
    }
    AccountService(const AccountService&) = delete;
    AccountService& operator=(const AccountService&) = delete;

    static std::int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

    // Adds a user known to the service with a token that expires expiresInMs from now (negative: expired).
    QString AddUser(int id, const std::string& name, std::int64_t expiresInMs = 3600 * 1000)
    {
        Service.AddUser(FakeData::User(id, name));
        const std::string token = FakeData::Token(id, NowMs() - 1000, NowMs() + expiresInMs);
        Service.AddToken(token, id, expiresInMs <= 0);
        return QString::fromStdString(token);
    }

    // The parameter text of an authorization of that user.
    static QString RawData(const QString& idText, const QString& token)
    {
        return QStringLiteral("oauth_token=") + token + QStringLiteral("&edam_noteStoreUrl=https://") +
               QLatin1String(FakeTls::ServiceHost) + QStringLiteral("/shard/s1/notestore&edam_userId=") + idText +
               QStringLiteral("&edam_shard=s1");
    }
    // The address the browser hands back.
    static QString HandBack(const QString& idText, const QString& token)
    {
        return QStringLiteral("tempril://oauth?") + RawData(idText, token);
    }
    // Puts the account into the account store as an authorization would.
    static void Store(const QString& idText, const QString& token)
    {
        StoreAccount(idText, TEvernoteOAuthResultAnalysis(HandBack(idText, token)));
    }

    FakeNoteService Service;

private:
    QTemporaryDir FCertDir;
};
