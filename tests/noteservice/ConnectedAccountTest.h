#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "EvernoteFinder.h"
#include "FakeData.h"
#include "FakeNoteService.h"
#include "FakeTls.h"
#include "TestHelpers.h"

// The fake service with its seeded user over plain HTTP, reached as the service's host name through the
// service's own proxy (the user store is asked on the note-store host without a port).
class ConnectedAccountTest : public testing::Test
{
protected:
    void SetUp() override
    {
        seeded = FakeData::Seed(service);
        service.Start();
        proxy.emplace("http_proxy", service.ProxyUrl());
    }

    static QString StoreUrl()
    {
        return QStringLiteral("http://") + QLatin1String(FakeTls::ServiceHost) + QStringLiteral("/shard/s1/notestore");
    }

    std::shared_ptr<TEvernoteFinder> Unconnected() const
    {
        return std::make_shared<TEvernoteFinder>(QString::fromStdString(seeded.Token), StoreUrl());
    }

    std::shared_ptr<TEvernoteFinder> Connected() const
    {
        auto finder = Unconnected();
        EXPECT_TRUE(finder->AuthToken()) << finder->LastError().toStdString();
        return finder;
    }

    std::size_t RequestCount() const { return service.Requests().size(); }

    FakeNoteService service;
    FakeData::Seeded seeded;
    std::optional<TScopedEnv> proxy;
};
