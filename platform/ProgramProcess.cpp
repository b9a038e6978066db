/*
 * Wraps process-level system calls: finding the running executable, starting a script in a
 * separate process, ending the program and giving memory back. The functions share no state and
 * can be called in any order. Features that depend on the platform are chosen at compile time.
 */
#include "platform/ProgramProcess.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable; it passes the current environment to
// the script.
extern char **environ;

std::filesystem::path RunningExecutablePath()
{
#if defined(__linux__)
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
#else
    return {};
#endif
}

long CurrentProcessId()
{
    return long(::getpid());
}

bool StartDetachedScript(const std::filesystem::path &script, const std::filesystem::path &workingDirectory)
{
    // The script is started by a short-lived child that changes to the folder and starts a new
    // session, so the script survives the end of this process and of its terminal.
    const std::string shell = "/bin/sh";
    const std::string scriptText = script.string();
    const std::string folder = workingDirectory.string();
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return false;
    // Blocked and ignored signals survive exec, so the child gets an empty mask and default
    // handling instead of this process's settings.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#if defined(POSIX_SPAWN_SETSID)
    flags |= POSIX_SPAWN_SETSID;
#endif
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, flags);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
#endif
    std::string arg0 = shell;
    // argv needs writable char pointers, which the const strings cannot give.
    std::string arg1 = scriptText;
    char *argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t child = -1;
    const int started = posix_spawn(&child, shell.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Tells only that the shell was launched; the script's own exit status is not waited for.
    return started == 0;
}

void EndProcessNow(int code)
{
    // _Exit need not flush stdio buffers, so pending output is written first.
    std::fflush(nullptr);
    std::_Exit(code);
}

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
