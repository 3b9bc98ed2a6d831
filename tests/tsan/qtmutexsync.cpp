// Preloaded into the tests of a ThreadSanitizer build. Qt's own library is not instrumented: its
// mutexes and semaphores wait on futexes behind inline atomics, which the sanitizer does not see,
// so every hand-over that Qt orders would be reported as a race. This library tells the sanitizer
// of the ordering Qt makes, at the few places it is made:
//  - QMutex lock and unlock, Viroz's own and Qt's (thread pools, event queues);
//  - an event posted to another thread (queued signals, invokeMethod, deleteLater): everything
//    the poster did before QCoreApplication::postEvent happens before the event is delivered;
//  - QSemaphore release and acquire (blocking queued calls wait on one for the receiver's work);
//  - the functor of a queued call, which the receiving thread runs and whichever thread drops
//    the last reference frees: running it happens before the free.
// Qt's library binds its calls to its own exported functions directly, so these cannot be
// interposed by name: their entry is patched in memory to jump here, and a copy of the
// instructions it overwrote runs before the rest of Qt's function. Each patch first checks that
// the bytes are those of the Qt build it was written for (Debian 12's Qt 5.15), and says so on
// stderr where they are not: the run then reports those hand-overs as races, never hides one.

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <initializer_list>
#include <sys/mman.h>
#include <unistd.h>

// Weak, so that a program without the sanitizer (its symbolizer, started with the same
// preload) still loads this.
extern "C" {
__attribute__((weak)) void __tsan_acquire(void *address);
__attribute__((weak)) void __tsan_release(void *address);
}

namespace {

void acquire(const void *address)
{
    if (__tsan_acquire)
        __tsan_acquire(const_cast<void *>(address));
}

void release(const void *address)
{
    if (__tsan_release)
        __tsan_release(const_cast<void *>(address));
}

template<typename Function>
Function next(const char *symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

// Executable copies of the overwritten instructions, each followed by a jump back.
class Trampolines
{
public:
    unsigned char *take(std::size_t size)
    {
        if (!m_page) {
            m_size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
            void *page
                = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (page == MAP_FAILED)
                return nullptr;
            m_page = static_cast<unsigned char *>(page);
        }
        if (m_used + size > m_size)
            return nullptr;
        unsigned char *slot = m_page + m_used;
        m_used += size;
        return slot;
    }

    void seal() const
    {
        if (m_page)
            mprotect(m_page, m_size, PROT_READ | PROT_EXEC);
    }

private:
    unsigned char *m_page = nullptr;
    std::size_t m_size = 0;
    std::size_t m_used = 0;
};

void putAddress(unsigned char *at, const void *address)
{
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    std::memcpy(at, &value, sizeof value);
}

// Makes the exported function `symbol` of Qt's core library jump to `hook`, and returns a
// function that runs the original. `prologue` is the function's first instructions as this
// Qt build has them: whole instructions, at least 12 bytes, none relative to their address and
// none a jump target, so that they run unchanged from their copy.
void *patch(Trampolines &trampolines, const char *symbol,
    std::initializer_list<unsigned char> prologue, void *hook)
{
    static void *const core = dlopen("libQt5Core.so.5", RTLD_NOW | RTLD_NOLOAD);
    auto *entry = core ? static_cast<unsigned char *>(dlsym(core, symbol)) : nullptr;
    const std::size_t length = prologue.size();
    constexpr std::size_t jumpSize = 12; // movabs $hook, %rax; jmp *%rax
    constexpr std::size_t backSize = 14; // jmp *0(%rip), then the address
    if (!entry || length < jumpSize || std::memcmp(entry, prologue.begin(), length) != 0) {
        std::fprintf(stderr,
            "qtmutexsync: %s is not the one this preload was written for; the sanitizer "
            "will not see the ordering it makes\n",
            symbol);
        return nullptr;
    }
    unsigned char *copy = trampolines.take(length + backSize);
    if (!copy)
        return nullptr;
    std::memcpy(copy, entry, length);
    const unsigned char back[] = { 0xff, 0x25, 0, 0, 0, 0 };
    std::memcpy(copy + length, back, sizeof back);
    putAddress(copy + length + sizeof back, entry + length);

    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(entry) & ~(pageSize - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(entry) + length;
    auto *pages = reinterpret_cast<void *>(first);
    if (mprotect(pages, end - first, PROT_READ | PROT_WRITE | PROT_EXEC) != 0)
        return nullptr;
    unsigned char jump[jumpSize] = { 0x48, 0xb8 };
    putAddress(jump + 2, hook);
    jump[10] = 0xff;
    jump[11] = 0xe0;
    std::memcpy(entry, jump, jumpSize);
    std::memset(entry + jumpSize, 0xcc, length - jumpSize); // never reached: int3
    mprotect(pages, end - first, PROT_READ | PROT_EXEC);
    return copy;
}

using MutexLock = void (*)(QMutex *);
using MutexTryLock = bool (*)(QMutex *, int);
using MutexUnlock = void (*)(QMutex *);
using PostEvent = void (*)(QObject *, QEvent *, int);
using PlaceMetaCall = void (*)(QEvent *, QObject *);
using SemaphoreAcquire = void (*)(QSemaphore *, int);
using SemaphoreRelease = void (*)(QSemaphore *, int);
using SemaphoreTryAcquire = bool (*)(QSemaphore *, int);
using SemaphoreTryAcquireFor = bool (*)(QSemaphore *, int, int);

MutexLock realMutexLock;
MutexTryLock realMutexTryLock;
MutexUnlock realMutexUnlock;
PostEvent realPostEvent;
PlaceMetaCall realPlaceMetaCall;
SemaphoreAcquire realSemaphoreAcquire;
SemaphoreRelease realSemaphoreRelease;
SemaphoreTryAcquire realSemaphoreTryAcquire;
SemaphoreTryAcquireFor realSemaphoreTryAcquireFor;

void mutexLock(QMutex *mutex)
{
    realMutexLock(mutex);
    acquire(mutex);
}

bool mutexTryLock(QMutex *mutex, int timeout)
{
    const bool locked = realMutexTryLock(mutex, timeout);
    if (locked)
        acquire(mutex);
    return locked;
}

void mutexUnlock(QMutex *mutex)
{
    release(mutex);
    realMutexUnlock(mutex);
}

// Qt builds the event (a queued call's copied arguments among it) before posting it, and the
// poster touches it no more: the event's address names this one hand-over.
void postEvent(QObject *receiver, QEvent *event, int priority)
{
    release(event);
    realPostEvent(receiver, event, priority);
}

// Every delivery, posted or sent, passes through Qt's notify callbacks first.
bool eventDelivered(void **data)
{
    acquire(data[1]);
    return false;
}

// A queued call's functor (QMetaCallEvent's first member of its own, as the patched bytes
// check): once the receiving thread has run it, it only drops its reference.
void placeMetaCall(QEvent *event, QObject *object)
{
    void *slot = nullptr;
    std::memcpy(&slot, reinterpret_cast<const char *>(event) + 0x28, sizeof slot);
    realPlaceMetaCall(event, object);
    if (slot)
        release(slot);
}

void semaphoreAcquire(QSemaphore *semaphore, int n)
{
    realSemaphoreAcquire(semaphore, n);
    acquire(semaphore);
}

void semaphoreRelease(QSemaphore *semaphore, int n)
{
    release(semaphore);
    realSemaphoreRelease(semaphore, n);
}

bool semaphoreTryAcquire(QSemaphore *semaphore, int n)
{
    const bool acquired = realSemaphoreTryAcquire(semaphore, n);
    if (acquired)
        acquire(semaphore);
    return acquired;
}

bool semaphoreTryAcquireFor(QSemaphore *semaphore, int n, int timeout)
{
    const bool acquired = realSemaphoreTryAcquireFor(semaphore, n, timeout);
    if (acquired)
        acquire(semaphore);
    return acquired;
}

template<typename Function>
void install(Trampolines &trampolines, Function &real, const char *symbol,
    std::initializer_list<unsigned char> prologue, Function hook)
{
    real = reinterpret_cast<Function>(
        patch(trampolines, symbol, prologue, reinterpret_cast<void *>(hook)));
}

// Before main, while the program has one thread.
__attribute__((constructor)) void showQtOrdering()
{
    if (!__tsan_acquire || !__tsan_release)
        return;
    Trampolines trampolines;
    // xor %eax,%eax; mov $1,%edx; lock cmpxchg %rdx,(%rdi) (both lock and tryLock)
    install(trampolines, realMutexLock, "_ZN6QMutex4lockEv",
        { 0x31, 0xc0, 0xba, 0x01, 0x00, 0x00, 0x00, 0xf0, 0x48, 0x0f, 0xb1, 0x17 }, &mutexLock);
    install(trampolines, realMutexTryLock, "_ZN6QMutex7tryLockEi",
        { 0x31, 0xc0, 0xba, 0x01, 0x00, 0x00, 0x00, 0xf0, 0x48, 0x0f, 0xb1, 0x17 }, &mutexTryLock);
    // mov $1,%edx; xor %ecx,%ecx; mov %rdx,%rax; lock cmpxchg %rcx,(%rdi)
    install(trampolines, realMutexUnlock, "_ZN6QMutex6unlockEv",
        { 0xba, 0x01, 0x00, 0x00, 0x00, 0x31, 0xc9, 0x48, 0x89, 0xd0, 0xf0, 0x48, 0x0f, 0xb1,
            0x0f },
        &mutexUnlock);
    // push %r14; push %r13; push %r12; push %rbp; mov %rsi,%rbp; push %rbx; sub $0x50,%rsp
    install(trampolines, realPostEvent, "_ZN16QCoreApplication9postEventEP7QObjectP6QEventi",
        { 0x41, 0x56, 0x41, 0x55, 0x41, 0x54, 0x55, 0x48, 0x89, 0xf5, 0x53, 0x48, 0x83, 0xec,
            0x50 },
        &postEvent);
    // push %r12; push %rbp; mov %rsi,%rbp; push %rbx; mov 0x28(%rdi),%rsi; mov %rdi,%rbx
    install(trampolines, realPlaceMetaCall, "_ZN14QMetaCallEvent13placeMetaCallEP7QObject",
        { 0x41, 0x54, 0x55, 0x48, 0x89, 0xf5, 0x53, 0x48, 0x8b, 0x77, 0x28, 0x48, 0x89, 0xfb },
        &placeMetaCall);
    // push %r12; mov %rsi,%rax; mov %esi,%edx; push %rbp; shl $0x20,%rax
    install(trampolines, realSemaphoreAcquire, "_ZN10QSemaphore7acquireEi",
        { 0x41, 0x54, 0x48, 0x89, 0xf0, 0x89, 0xf2, 0x55, 0x48, 0xc1, 0xe0, 0x20 },
        &semaphoreAcquire);
    // mov %rsi,%rax; mov %esi,%edx; shl $0x20,%rax; add %rdx,%rax
    install(trampolines, realSemaphoreRelease, "_ZN10QSemaphore7releaseEi",
        { 0x48, 0x89, 0xf0, 0x89, 0xf2, 0x48, 0xc1, 0xe0, 0x20, 0x48, 0x01, 0xd0 },
        &semaphoreRelease);
    // mov %rsi,%rax; mov %esi,%edx; shl $0x20,%rax; add %rax,%rdx
    install(trampolines, realSemaphoreTryAcquire, "_ZN10QSemaphore10tryAcquireEi",
        { 0x48, 0x89, 0xf0, 0x89, 0xf2, 0x48, 0xc1, 0xe0, 0x20, 0x48, 0x01, 0xc2 },
        &semaphoreTryAcquire);
    // push %rbx; mov %rsi,%rax; mov %rdi,%rbx; mov %esi,%ecx; shl $0x20,%rax
    install(trampolines, realSemaphoreTryAcquireFor, "_ZN10QSemaphore10tryAcquireEii",
        { 0x53, 0x48, 0x89, 0xf0, 0x48, 0x89, 0xfb, 0x89, 0xf1, 0x48, 0xc1, 0xe0, 0x20 },
        &semaphoreTryAcquireFor);
    trampolines.seal();
    QInternal::registerCallback(QInternal::EventNotifyCallback, &eventDelivered);
}

} // namespace

// The caller's functor is shared with the event that carries it, and Qt frees it when the last
// reference goes, on whichever thread that is, behind an atomic the sanitizer does not see. The
// caller's reference is kept here past Qt's own, so that the free, when it falls here, comes
// after the receiving thread's run in the sanitizer's eyes too. QSlotObjectBase's layout is
// fixed by its inline functions in every program built against Qt 5.
bool QMetaObject::invokeMethodImpl(
    QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type, void *ret)
{
    static const auto real
        = next<bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *)>(
            "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14"
            "ConnectionTypeEPv");
    struct SlotObject
    {
        QAtomicInt references;
        void (*impl)(int operation, QtPrivate::QSlotObjectBase *, QObject *, void **, bool *);
    };
    static_assert(sizeof(SlotObject) == sizeof(QtPrivate::QSlotObjectBase), "Qt 5's layout");
    constexpr int destroy = 0;

    slot->ref();
    const bool invoked = real(object, slot, type, ret);
    auto *shared = reinterpret_cast<SlotObject *>(slot);
    if (!shared->references.deref()) {
        acquire(slot);
        shared->impl(destroy, slot, nullptr, nullptr, nullptr);
    }
    return invoked;
}

// The slow paths of a QBasicMutex that Viroz's code locks inline.
void QBasicMutex::lockInternal() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = next<void (*)(QBasicMutex *)>("_ZN11QBasicMutex12lockInternalEv");
    real(this);
    acquire(this);
}

bool QBasicMutex::lockInternal(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = next<bool (*)(QBasicMutex *, int)>("_ZN11QBasicMutex12lockInternalEi");
    const bool locked = real(this, timeout);
    if (locked)
        acquire(this);
    return locked;
}

void QBasicMutex::unlockInternal() noexcept
{
    static const auto real = next<void (*)(QBasicMutex *)>("_ZN11QBasicMutex14unlockInternalEv");
    release(this);
    real(this);
}
