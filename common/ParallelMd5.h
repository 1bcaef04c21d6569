#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <thread>
#include <vector>

// The MD5 digests (32 lowercase hexadecimal digits, as StreamMd5Id gives them) of several blocks, computed
// on worker threads while the caller goes on with other work. The blocks must stay unchanged until Take
// has returned or the object is gone.
class TParallelMd5
{
public:
    explicit TParallelMd5(std::vector<QByteArray> blocks);
    // Waits for the workers.
    ~TParallelMd5();
    TParallelMd5(const TParallelMd5&) = delete;
    TParallelMd5& operator=(const TParallelMd5&) = delete;

    // Waits and gives the digests in the blocks' order; raises again what a digest raised.
    std::vector<QString> Take();

private:
    void Join();

    std::vector<QByteArray> FBlocks;
    std::vector<QString> FDigests;
    std::vector<std::exception_ptr> FErrors;
    std::vector<std::thread> FWorkers;
};
