#include "AccountLoadWorker.h"

#include "AccountStore.h"
#include "CryptoLibrary.h"
#include "EnTimestampConst.h"
#include "EvernoteFinderList.h"
#include "RuDuduzuUtils.h"
#include "SyncCall.h"

#include <QDebug>

TAccountLoadWorker::TAccountLoadWorker(std::shared_ptr<TEvernoteFinderList> list, std::uint64_t generation,
                                       TSyncCall& syncCall, TShowUsername showUsername,
                                       TAccountsChanged accountsChanged)
    : FList(std::move(list)), FGeneration(generation), FSyncCall(syncCall), FShowUsername(std::move(showUsername)),
      FAccountsChanged(std::move(accountsChanged))
{
}

bool TAccountLoadWorker::Current() const
{
    return !FCancelled && FList->Generation() == FGeneration;
}

void TAccountLoadWorker::Execute()
{
    try {
        const TIniFile IniFile(AccountFilePath());
        for (const QString& Section : IniFile.ReadSections()) {
            if (!LoadSection(Section))
                return;
        }
    } catch (const std::exception& error) {
        // The load ends here without a message; the accounts loaded so far stay.
        qWarning("Loading the stored accounts stopped: %s", error.what());
    }
}

bool TAccountLoadWorker::LoadSection(const QString& section)
{
    QString RawStr;
    if (!Current() || !ReadRawOnUiThread(section, RawStr))
        return false;
    const TEvernoteOAuthResultAnalysis analysis(RawStr);
    auto EvernoteFinder = std::make_shared<TEvernoteFinder>(analysis.Token(), analysis.StoreUrl());
    EvernoteFinder->RuDuduzuValues().SetValue(QStringLiteral("Raw"), analysis.RawData());
    EvernoteFinder->RuDuduzuValues().SetValue(StoredSectionValueName(), section);
    const bool connect = analysis.TokenAnalysis().ExpirationTime() > Now();
    if (connect)
        EvernoteFinder->BeginConnecting();
    if (!FList->AddInGeneration(FGeneration, EvernoteFinder))
        return false;
    // The steps check the generation themselves: a reload may come while they wait in the UI thread's queue.
    FSyncCall.Post([list = FList, generation = FGeneration, changed = FAccountsChanged] {
        if (list->Generation() == generation)
            changed();
    });
    return !connect || Connect(EvernoteFinder);
}

bool TAccountLoadWorker::Connect(const std::shared_ptr<TEvernoteFinder>& finder)
{
    const bool connected = finder->AuthToken();
    const QString username = finder->Username();
    return FSyncCall.Run([list = FList, generation = FGeneration, show = FShowUsername, changed = FAccountsChanged,
                          connected, username] {
        if (list->Generation() != generation)
            return;
        if (connected)
            show(username);
        changed();
    });
}

bool TAccountLoadWorker::ReadRawOnUiThread(const QString& section, QString& rawStr)
{
    auto result = std::make_shared<QString>();
    const bool ran = FSyncCall.Run([result, section] {
        const QString stored = TIniFile(AccountFilePath()).ReadString(section, QStringLiteral("Raw"), QString());
        try {
            *result = DecryptAccountText(stored, QString());
        } catch (const EConvertError&) {
            // A damaged value (cut short, not hexadecimal) is an account that decrypts to nothing: it is listed
            // and can be erased, and the accounts stored after it still load.
            result->clear();
        } catch (const ECryptError&) {
            // Without libcrypto no account is readable, yet each is still listed (with that as its state)
            // rather than seeming gone.
            if (!CryptoLibraryFailure())
                throw;
            result->clear();
        }
    });
    rawStr = *result;
    return ran;
}
