#pragma once

#include <utility>

#if defined(__SANITIZE_THREAD__)
#define TEMPRIL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TEMPRIL_THREAD_SANITIZER 1
#endif
#endif

#ifdef TEMPRIL_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

// Tells ThreadSanitizer about a hand-over between threads that passes through a queue whose locking it cannot
// see. Qt as packaged is not instrumented and its mutexes wait on futexes directly, so a call posted through its
// event queue looks unordered with what the sending thread did before posting it. What a thread did before
// HandOffRelease(key) happens before what another thread does after a later HandOffAcquire(key) of the same
// key. In other builds both are nothing.
inline void HandOffRelease(const void* key)
{
#ifdef TEMPRIL_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(key));
#else
    (void)key;
#endif
}

inline void HandOffAcquire(const void* key)
{
#ifdef TEMPRIL_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(key));
#else
    (void)key;
#endif
}

// A call handed to another thread through Qt's event queue, e.g. given to QMetaObject::invokeMethod with a
// queued connection. Qt builds its own copy of the call before it posts it, so every copy releases at its own
// address once it is whole, and the copy that runs, or is dropped unrun, first acquires at that address: all
// the sender did before posting, the copy's own construction included, then happens before the call and its
// end. The copy releases again once it has run, since the sending thread may hold the last share of it and
// free it there.
template <typename Call> class THandedCall
{
public:
    explicit THandedCall(Call call) : FCall(std::move(call)) { HandOffRelease(this); }
    THandedCall(const THandedCall& other) : FCall(other.FCall) { HandOffRelease(this); }
    THandedCall(THandedCall&& other) : FCall(std::move(other.FCall)) { HandOffRelease(this); }
    THandedCall& operator=(const THandedCall&) = delete;
    THandedCall& operator=(THandedCall&&) = delete;
    ~THandedCall() { HandOffAcquire(this); }

    void operator()()
    {
        HandOffAcquire(this);
        FCall();
        HandOffRelease(this);
    }

private:
    Call FCall;
};
