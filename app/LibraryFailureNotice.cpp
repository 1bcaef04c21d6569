/*
 * Turns a failure to load libcrypto or libcurl into user-facing texts and an error box. The
 * handler installed by ShowLibraryFailuresInBoxes builds the box text at once and posts the box to
 * the application object's thread. The account and note checks ask for libcrypto's failure first,
 * and for libcurl's only when a token has not expired.
 */
#include "LibraryFailureNotice.h"

#include "CryptoLibrary.h"
#include "CurlLibrary.h"
#include "MessageDlgCenter.h"

#include <QCoreApplication>

void ShowLibraryFailuresInBoxes()
{
    SetRuntimeLibraryFailureHandler([](const TRuntimeLibraryFailure& failure) {
        QCoreApplication* application = QCoreApplication::instance();
        // Without an application object there is no event loop to post to, so the failure gets no
        // box.
        if (!application)
            return;
        // Queued even from the UI thread: a library is often loaded inside a step that the account loader's
        // worker waits for, which a modal box would hold up.
        QMetaObject::invokeMethod(
            application,
            [text = LibraryFailureBoxText(failure)] { MessageDlgCenter(text, TMsgDlgType::mtError, mbOK); },
            Qt::QueuedConnection);
    });
}

QString LibraryFailureBoxText(const TRuntimeLibraryFailure& failure)
{
    return failure.Text() +
           QStringLiteral(".\r\nThe stored accounts cannot be used until Tempril starts with the library; they are "
                          "kept unchanged.");
}

std::optional<TRuntimeLibraryFailure> AccountLibraryFailure(bool tokenExpired)
{
    if (auto crypto = CryptoLibraryFailure())
        return crypto;
    // With an expired token, only libcrypto's failure counts and libcurl is not asked.
    if (tokenExpired)
        return std::nullopt;
    return CurlLibraryFailure();
}

QString AccountStateLibraryText(const TRuntimeLibraryFailure& failure)
{
    return QStringLiteral("(%1 could not be loaded)").arg(failure.FileName);
}

std::optional<TRuntimeLibraryFailure> NoteOpeningLibraryFailure()
{
    // Opening a note counts libcurl's failure too, as for a token that has not expired.
    return AccountLibraryFailure(false);
}

QString NoteOpeningLibraryText(const TRuntimeLibraryFailure& failure)
{
    return failure.Text() + QStringLiteral(".\r\nNo note can be opened until Tempril starts with the library.");
}
