// Preloaded into a program a test runs (LD_PRELOAD), this cuts the program at one file rename of
// the test's choice: TARNBECK_CUT_AT_RENAME=N names the Nth rename the program makes (counted from
// 1, whichever call makes it), and TARNBECK_CUT_HOW says how it is cut: "kill" (the default) ends
// the program there by SIGKILL, before the rename happens; "fail" makes that rename fail with EACCES,
// and the removal of its source too, as a file that cannot be moved (nor copied away) does. The
// cut is announced on standard error ("cut at rename N: PATH"). Every other call goes through.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

int renamesSoFar = 0;
char keptSource[4096] = {}; // the source of the rename that failed: it cannot be removed either

void say(const char* text)
{
    const std::size_t length = std::strlen(text);
    if (::write(STDERR_FILENO, text, length) < 0) {
        return; // nobody to tell
    }
}

// Whether this rename is the one to cut; a cut that kills does not return.
bool cutHere(const char* from)
{
    const char* at = std::getenv("TARNBECK_CUT_AT_RENAME");
    if (at == nullptr || std::atoi(at) != ++renamesSoFar) {
        return false;
    }
    say("cut at rename ");
    say(at);
    say(": ");
    say(from);
    say("\n");
    const char* how = std::getenv("TARNBECK_CUT_HOW");
    if (how == nullptr || std::strcmp(how, "fail") != 0) {
        ::kill(::getpid(), SIGKILL);
    }
    std::strncpy(keptSource, from, sizeof keptSource - 1);
    errno = EACCES;
    return true;
}

bool kept(const char* path)
{
    if (keptSource[0] == '\0' || std::strcmp(path, keptSource) != 0) {
        return false;
    }
    errno = EACCES;
    return true;
}

template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int rename(const char* from, const char* to)
{
    if (cutHere(from)) {
        return -1;
    }
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    if (cutHere(from)) {
        return -1;
    }
    return next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    if (cutHere(from)) {
        return -1;
    }
    return next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromDir, from, toDir, to,
                                                                                        flags);
}

int unlink(const char* path)
{
    if (kept(path)) {
        return -1;
    }
    return next<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int dir, const char* path, int flags)
{
    if (kept(path)) {
        return -1;
    }
    return next<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}
}
