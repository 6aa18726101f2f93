#include "Opener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace vistel::opener {

namespace {

bool IsExecutableFile(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string OnPath(const std::string& name)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return name[0] == '/' && IsExecutableFile(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty() || dir[0] != '/')
            continue;  // a relative PATH entry would depend on the working folder
        const std::string candidate = dir + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}

}  // namespace

std::string FindReader(const std::string& configured)
{
    if (std::string reader = OnPath(configured); !reader.empty())
        return reader;
    return OnPath("xdg-open");
}

bool OpenDocument(const std::string& reader, const std::string& file, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (reader.empty() || !IsExecutableFile(reader))
        return fail("no document reader");
    if (file.empty())
        return fail("no document");

    // The grandchild runs the reader; the pipe, closed on exec, carries an exec failure back.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return fail(std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return fail(std::strerror(errno));
    }
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0)
            ::_exit(grandchild < 0 ? 1 : 0);
        const int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
        }
        char* const argv[] = {const_cast<char*>(reader.c_str()), const_cast<char*>(file.c_str()), nullptr};
        ::execv(reader.c_str(), argv);
        const int code = errno;
        (void)!::write(report[1], &code, sizeof code);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int code = 0;
    ssize_t n;
    while ((n = ::read(report[0], &code, sizeof code)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the reader could not be started");
    if (n == static_cast<ssize_t>(sizeof code))
        return fail(std::strerror(code));
    return true;
}

}  // namespace vistel::opener
