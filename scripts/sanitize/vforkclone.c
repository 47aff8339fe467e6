// Preloaded into the tests that scripts/sanitize.sh thread runs.
// Qt's QProcess starts a program through clone(CLONE_VM | CLONE_VFORK): the child shares the
// parent's memory until it executes the program. ThreadSanitizer's clone takes every clone for a
// fork and runs its own after-fork work in the child, which, sharing the memory, does it to the
// parent: from then on the parent's main thread has its memory accesses and locks ignored and its
// reports dropped, and the next thread it starts ends the process ("starting new threads after
// multi-threaded fork"). A clone that shares the memory goes straight to the C library here; any
// other (a fork) still goes through ThreadSanitizer.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/types.h>

typedef int (*clone_fn)(int (*)(void *), void *, int, void *, ...);

int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...)
{
    // The optional arguments as the C library's clone reads them: each only where a flag asks.
    va_list ap;
    va_start(ap, arg);
    pid_t *parentTid = va_arg(ap, pid_t *);
    void *tls = va_arg(ap, void *);
    pid_t *childTid = va_arg(ap, pid_t *);
    va_end(ap);
    static clone_fn libc, next;
    if (!next) {
        void *c = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
        libc = c ? (clone_fn)dlsym(c, "clone") : 0;
        next = (clone_fn)dlsym(RTLD_NEXT, "clone");
    }
    const clone_fn to = (flags & CLONE_VM) && libc ? libc : next;
    return to(fn, stack, flags, arg, parentTid, tls, childTid);
}
