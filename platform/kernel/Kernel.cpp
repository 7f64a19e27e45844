/*
 * Small process services: a counted beep, the host name, a shell-like word splitter and a program
 * starter. StartProcess records each successful start and, when not told to wait, remembers the
 * child so that a later start can reap it. The counter and the lists are process-wide and have no
 * lock.
 */
#include "platform/kernel/Kernel.h"

#include <spawn.h>
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern char** environ;

namespace {

int beepCount = 0;
std::vector<std::vector<std::string>> started;
std::vector<pid_t> unwaited;

// Children started without waiting are reaped here, so none stays a zombie.
void ReapFinished()
{
    for (size_t i = 0; i < unwaited.size();) {
        int status;
        // Nonzero means the child was reaped or waitpid failed; either way there is nothing left
        // to wait for.
        if (waitpid(unwaited[i], &status, WNOHANG) != 0) {
            // The last entry takes the freed slot, so i stays put to test it next.
            unwaited[i] = unwaited.back();
            unwaited.pop_back();
        } else {
            ++i;
        }
    }
}

} // namespace

namespace win {

BOOL MessageBeep(uint32_t)
{
    ++beepCount;
    if (isatty(STDERR_FILENO))
        std::fputc('\a', stderr);
    return 1;
}

BOOL GetComputerNameA(char* buffer, DWORD* size)
{
    if (!buffer || !size || *size == 0)
        return 0;
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return 0;
    size_t n = std::strlen(name);
    // For the host "alpha", a size of 5 fails and sets *size to 6, the room needed with the NUL;
    // success sets it to 5.
    if (n + 1 > *size) {
        *size = static_cast<DWORD>(n + 1);
        return 0;
    }
    std::memcpy(buffer, name, n + 1);
    *size = static_cast<DWORD>(n);
    return 1;
}

} // namespace win

namespace kernel {

std::vector<std::string> SplitCommandLine(const char* s)
{
    std::vector<std::string> args;
    if (!s)
        return args;
    std::string word;
    // Kept apart from word being empty, so that a quoted empty string still yields an argument.
    bool inWord = false;
    while (*s) {
        char c = *s++;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord)
                args.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            while (*s && *s != '\'')
                word += *s++;
            if (*s)
                ++s;
        } else if (c == '"') {
            while (*s && *s != '"') {
                // Before other characters the backslash stays in the word. The s[1] test is needed
                // because strchr would also find the terminating NUL.
                if (*s == '\\' && s[1] && std::strchr("\"\\$`", s[1]))
                    ++s;
                word += *s++;
            }
            if (*s)
                ++s;
        } else if (c == '\\' && *s) {
            // A backslash that ends the string has nothing to escape and is kept by the branch
            // below.
            word += *s++;
        } else {
            word += c;
        }
    }
    if (inWord)
        args.push_back(word);
    return args;
}

bool StartProcess(const std::vector<std::string>& argv, bool wait)
{
    ReapFinished();
    if (argv.empty())
        return false;
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which outlive the spawn call.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    started.push_back(argv);
    if (!wait) {
        unwaited.push_back(pid);
        return true;
    }
    int status;
    // A signal can interrupt the wait, which is then resumed. The exit status is dropped: true
    // says that the program started, not that it succeeded.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

int BeepCount() { return beepCount; }
void ResetBeepCount() { beepCount = 0; }
const std::vector<std::vector<std::string>>& StartedProcesses() { return started; }
void ClearStartedProcesses() { started.clear(); }

} // namespace kernel
