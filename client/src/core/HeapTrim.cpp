/*
 * Tunes glibc's allocator and trims its heap, at once or deferred through a zero-length timer.
 */
#include "HeapTrim.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
bool g_release_pending = false;
} // namespace

void HeapTrim::configure()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, OWN_PAGES_FROM_BYTES);
#endif
}

void HeapTrim::release()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void HeapTrim::release_soon()
{
    if (g_release_pending || !QCoreApplication::instance())
        return;
    g_release_pending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        // Cleared when the timer fires, so a later request can schedule a new trim.
        g_release_pending = false;
        release();
    });
}
