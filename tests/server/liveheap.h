#pragma once

#include <QtGlobal>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define VIROZ_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIROZ_TEST_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef VIROZ_TEST_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

// The bytes this process's allocations hold now: freed blocks do not count, however long the
// allocator keeps them (the sanitizer's quarantine keeps them resident for a while).
inline qint64 liveHeapBytes()
{
#ifdef VIROZ_TEST_ADDRESS_SANITIZER
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}
