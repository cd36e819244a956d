// Runs a test body in a forked child, for what must not touch the test
// process: a lowered file-descriptor limit, a network namespace of its own,
// an application object. The child reports through its exit code and says
// what went wrong on stderr.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Returns the child's exit code, or 128 + signal when a signal ended it.
template <typename Body>
int RunInChild(Body body)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        const int code = body();
        std::fflush(stdout);
        std::fflush(stderr);
        // exit, not _exit: LeakSanitizer checks the child at exit too.
        std::exit(code);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Exit code of a child whose environment lacks something (reason on stderr).
constexpr int kChildCannotRun = 77;

// Inside a child body: on a broken check, say which and return failure.
#define CHILD_CHECK(condition, ...)                                                            \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s: ", __FILE__, __LINE__, #condition); \
            std::fprintf(stderr, __VA_ARGS__);                                                 \
            std::fprintf(stderr, "\n");                                                        \
            return 1;                                                                          \
        }                                                                                      \
    } while (0)
