#include "ParallelMd5.h"

#include <algorithm>
#include <atomic>

#include "StreamMd5.h"

TParallelMd5::TParallelMd5(std::vector<QByteArray> blocks)
    : FBlocks(std::move(blocks)), FDigests(FBlocks.size()), FErrors(FBlocks.size())
{
    // One core is left to the caller, which writes the files meanwhile; a worker on every core slows its
    // writes more than it speeds the digests.
    const std::size_t cores = std::max(2u, std::thread::hardware_concurrency());
    const std::size_t workers = std::min(cores - 1, FBlocks.size());
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    for (std::size_t w = 0; w < workers; ++w) {
        FWorkers.emplace_back([this, next] {
            for (std::size_t i = (*next)++; i < FBlocks.size(); i = (*next)++) {
                try {
                    FDigests[i] = BytesMd5Id(FBlocks[i]);
                } catch (...) {
                    FErrors[i] = std::current_exception();
                }
            }
        });
    }
}

TParallelMd5::~TParallelMd5()
{
    Join();
}

void TParallelMd5::Join()
{
    for (std::thread& worker : FWorkers) {
        if (worker.joinable()) {
            worker.join();
        }
    }
}

std::vector<QString> TParallelMd5::Take()
{
    Join();
    for (const std::exception_ptr& error : FErrors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
    return std::move(FDigests);
}
