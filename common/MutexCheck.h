#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Tells at start whether a process of the same executable already runs and, when one does, hands this
// process's command-line parameters to it as one execute request, one parameter per line.
class TMutexCheck
{
public:
    // Takes the named mutex: the given name, or when it is empty the executable's full path with every "/"
    // replaced by "_". When the mutex cannot be made, AlreadyExists() is false.
    explicit TMutexCheck(const QString& mutexStr = QString());
    ~TMutexCheck();
    TMutexCheck(const TMutexCheck&) = delete;
    TMutexCheck& operator=(const TMutexCheck&) = delete;

    bool AlreadyExists() const { return FAlreadyExists; }
    const QString& MutexName() const { return FMutexName; }

    // Hands the command-line parameters over; false without any activity when there are none.
    bool PostParamDDE(const QString& ddeService, const QString& ddeTopic);
    // Hands the lines over. ddeService takes no part: any server of the topic is asked, again and again for a
    // while when its queue is full. When none listens, the executable is started once more without parameters
    // and asked once more at once. True when the server confirmed the request.
    bool PostListDDE(const QString& ddeService, const QString& ddeTopic, const QStringList& postList);
    // Hands one line over.
    bool PostStringDDE(const QString& ddeService, const QString& ddeTopic, const QString& postStr);
    // Why the last hand-over did not reach a server that was there: its queue stayed full, the request could
    // not be written, the server did not confirm it in time, or it was too large. Empty when the request was
    // confirmed, when there was nothing to send, or when no server listened at all (nobody waits for the
    // parameters then; they are lost without a word).
    const QString& PostError() const { return FPostError; }

    // What the check takes from the system; tests replace it so that nothing real is started.
    struct TPlatform
    {
        std::function<QString()> ExecutablePath;
        std::function<bool(const QString& path)> StartExecutable;
        std::function<QStringList()> Parameters;
    };
    static void SetPlatform(const TPlatform& platform);
    static void ResetPlatform();

private:
    QString FMutexName;
    bool FAlreadyExists = false;
    QString FPostError;
};
