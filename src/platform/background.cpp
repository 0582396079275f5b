// The solver's search in a child process.
#include "platform/background.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>

namespace {

// ---------------------------------------------------------------------------
// The child
// ---------------------------------------------------------------------------

// Writes the whole line, whatever it takes; nothing is left to stdio, whose
// buffers belong to the parent.
void say(int to, const std::string& line)
{
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = write(to, line.data() + done, line.size() - done);
        if (n < 0 && errno != EINTR)
            return;
        if (n > 0)
            done += std::size_t(n);
    }
}

long long monotonicms()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1'000'000;
}

// The smallest limit on the memory of this process that was set from
// outside (ulimit -v, ulimit -d), in bytes; 0 for none.
std::size_t outsidelimit()
{
    std::size_t least = 0;
    for (int which : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit now{};
        if (getrlimit(which, &now) == 0 && now.rlim_cur != RLIM_INFINITY && (least == 0 || now.rlim_cur < least))
            least = std::size_t(now.rlim_cur);
    }
    return least;
}

// The address space the child may take: what it has from the parent, the
// search's own cap and room for the rest, never more than a limit set from
// outside. The search stops by itself at its cap; this only stops a search
// that would not.
void capaddressspace(std::size_t bytes)
{
    if (bytes == 0)
        return;
    unsigned long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    if (pages == 0)
        return;
    rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + bytes + (rlim_t(256) << 20);
    rlimit now{};
    if (getrlimit(RLIMIT_AS, &now) == 0 && now.rlim_cur != RLIM_INFINITY && now.rlim_cur < limit)
        limit = now.rlim_cur;
    const rlimit cap{limit, limit};
    setrlimit(RLIMIT_AS, &cap);
}

[[noreturn]] void runchild(int to, const SearchQuestion& question, pid_t parent)
{
    // Ends with the game, however the game ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(1);
    // The library's handlers of the parent would tidy up its screen.
    for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGPIPE, SIGTERM})
        signal(s, SIG_DFL);
    // The game comes first on a busy machine.
    setpriority(PRIO_PROCESS, 0, 10);
    const std::size_t cap = limitsof(question).bytes;
    const std::size_t outside = outsidelimit();
    capaddressspace(cap);

    int status = 1;
    try {
        long long lastsaid = monotonicms();
        const SearchVerdict v = answer(question, [&](const SearchProgress& p) {
            const long long now = monotonicms();
            if (now - lastsaid >= 100) {
                lastsaid = now;
                say(to, "progress " + std::to_string(p.states) + " " + std::to_string(p.depth) + "\n");
            }
        });
        SearchVerdict told = v;
        if (told.kind == SearchVerdict::Unknown && told.outofmemory)
            told.memorylimit = told.systemlimit ? outside : cap;
        const std::string line = verdictline(told);
        say(to, line + "\n");
        status = 0;
    } catch (const std::exception& e) {
        say(to, std::string("failed ") + e.what() + "\n");
    }
    _exit(status);
}

} // namespace

// ---------------------------------------------------------------------------
// The game's side
// ---------------------------------------------------------------------------

BackgroundSearch::~BackgroundSearch() { stop(); }

bool BackgroundSearch::start(const SearchQuestion& question)
{
    stop();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        found.kind = SearchVerdict::Failed;
        found.failure = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        runchild(ends[1], question, parent);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        found.kind = SearchVerdict::Failed;
        found.failure = std::string("no child process: ") + std::strerror(errno);
        return false;
    }
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    child = pid;
    from = ends[0];
    pending.clear();
    last = false;
    found.kind = SearchVerdict::Searching;
    return true;
}

void BackgroundSearch::stop()
{
    if (from >= 0)
        close(from);
    from = -1;
    if (child > 0) {
        kill(child, SIGKILL);
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    child = -1;
    found = SearchVerdict{};
}

void BackgroundSearch::take(const std::string& line)
{
    const SearchVerdict said = verdictfromline(line);
    if (said.kind == SearchVerdict::Searching) {
        found.states = said.states;
        found.depth = said.depth;
        return;
    }
    // The last line: what it says, over what the progress said.
    last = true;
    const SearchVerdict was = found;
    found = said;
    if (said.kind != SearchVerdict::Unknown)
        found.depth = was.depth;
    if (said.kind == SearchVerdict::NoExit || said.kind == SearchVerdict::Failed)
        found.states = was.states;
}

// The child has ended with the given wait status.
void BackgroundSearch::ended(int status)
{
    child = -1;
    if (last)
        return;
    found.kind = SearchVerdict::Failed;
    if (WIFSIGNALED(status))
        found.failure = std::string("the search was ended by ") + strsignal(WTERMSIG(status));
    else
        found.failure = "the search ended with status " + std::to_string(WEXITSTATUS(status));
}

bool BackgroundSearch::poll()
{
    if (child <= 0)
        return false;
    const SearchVerdict::Kind before = found.kind;
    const std::size_t states = found.states;
    if (from >= 0) {
        char chunk[4096];
        for (;;) {
            const ssize_t n = read(from, chunk, sizeof chunk);
            if (n > 0) {
                pending.append(chunk, std::size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 || errno != EAGAIN) {
                close(from);
                from = -1;
            }
            break;
        }
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            take(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    if (from < 0) {
        // The pipe is closed only as the child ends.
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            ended(status);
    }
    return found.kind != before || found.states != states;
}

void BackgroundSearch::wait()
{
    while (child > 0) {
        if (from >= 0) {
            pollfd p{from, POLLIN, 0};
            while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
            }
            poll();
        } else {
            int status = 0;
            if (waitpid(child, &status, 0) == child)
                ended(status);
            else if (errno != EINTR)
                child = -1;
        }
    }
}
