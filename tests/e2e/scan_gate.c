/* A gate in the middle of a folder scan, for the end-to-end tests: loaded with LD_PRELOAD into
 * the program under test only. The first time the program opens a file whose name is
 * BRINDLEX_TEST_GATE_NAME (as the last part of the path), the opening thread creates the file
 * BRINDLEX_TEST_GATE_REACHED and waits until the file BRINDLEX_TEST_GATE_RELEASE exists. The test
 * then knows for certain that the scan is under way and stands still until it lets it go.
 *
 * The scan reads through io_uring when the system offers it, and those opens never pass through
 * the C library: the ring's set-up fails here, so every file is opened by openat, the scan's
 * way on systems without io_uring. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

/* Long enough for any loaded machine; a test that never releases the gate still ends. */
#define GATE_DEADLINE_SECONDS 900

static atomic_int gate_passed;

static int names_gate(const char* path, const char* gate) {
    const size_t length = strlen(path), gate_length = strlen(gate);
    if (gate_length == 0 || length < gate_length || strcmp(path + length - gate_length, gate) != 0) return 0;
    return length == gate_length || path[length - gate_length - 1] == '/';
}

static int plain_openat(int dirfd, const char* path, int flags, mode_t mode) {
    return (int)syscall(SYS_openat, dirfd, path, flags, mode);
}

/* Runs before each open; the first open of the gate file stops here until the release. */
static void pass_gate(const char* path) {
    const char* gate = getenv("BRINDLEX_TEST_GATE_NAME");
    if (!gate || !path || !names_gate(path, gate) || atomic_exchange(&gate_passed, 1)) return;
    const int saved_errno = errno;
    const char* reached = getenv("BRINDLEX_TEST_GATE_REACHED");
    const char* release = getenv("BRINDLEX_TEST_GATE_RELEASE");
    if (reached) {
        const int fd = plain_openat(AT_FDCWD, reached, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
    }
    const struct timespec step = {0, 10 * 1000 * 1000};
    for (long waited = 0; release && access(release, F_OK) != 0 && waited < GATE_DEADLINE_SECONDS * 100L; ++waited)
        nanosleep(&step, NULL);
    errno = saved_errno;
}

static mode_t mode_argument(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_argument(flags, args);
    va_end(args);
    pass_gate(path);
    return plain_openat(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_argument(flags, args);
    va_end(args);
    pass_gate(path);
    return plain_openat(dirfd, path, flags | O_LARGEFILE, mode);
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_argument(flags, args);
    va_end(args);
    pass_gate(path);
    return plain_openat(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_argument(flags, args);
    va_end(args);
    pass_gate(path);
    return plain_openat(AT_FDCWD, path, flags | O_LARGEFILE, mode);
}

/* The checked forms a build with _FORTIFY_SOURCE calls. */
int __open_2(const char* path, int flags) {
    pass_gate(path);
    return plain_openat(AT_FDCWD, path, flags, 0);
}

int __open64_2(const char* path, int flags) {
    pass_gate(path);
    return plain_openat(AT_FDCWD, path, flags | O_LARGEFILE, 0);
}

int __openat_2(int dirfd, const char* path, int flags) {
    pass_gate(path);
    return plain_openat(dirfd, path, flags, 0);
}

int __openat64_2(int dirfd, const char* path, int flags) {
    pass_gate(path);
    return plain_openat(dirfd, path, flags | O_LARGEFILE, 0);
}

/* No ring: liburing is linked dynamically, so these win over its own. */
struct io_uring;
struct io_uring_params;

int io_uring_queue_init(unsigned entries, struct io_uring* ring, unsigned flags) {
    (void)entries, (void)ring, (void)flags;
    return -ENOSYS;
}

int io_uring_queue_init_params(unsigned entries, struct io_uring* ring, struct io_uring_params* params) {
    (void)entries, (void)ring, (void)params;
    return -ENOSYS;
}
