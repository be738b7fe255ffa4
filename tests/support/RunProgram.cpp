/*
 * Starts a program with posix_spawn. Its standard input is /dev/null or a pipe filled by a feeder
 * thread. Its standard output and error go to pipes that Drain reads with poll until both close or
 * the deadline passes. Reap then waits for the child, killing it at the same deadline, and records
 * how it ended in the CRunResult. The child's environment is the caller's with the options'
 * variables laid over it. WaitForFileWhileRunning looks at the child with waitid without reaping
 * it, so that RunProgram's own Reap can still collect it later.
 */
#include "support/RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

// The environment is copied from here; unistd.h need not declare this variable.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The caller's environment with the options' variables set over it.
std::vector<std::string> ChildEnvironment(const CRunOptions& options) {
    // The map merges and sorts by name, so an option's variable replaces an inherited one of the
    // same name. An inherited entry without '=' is dropped.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : options.m_aEnvironment) variables[name] = value;
    std::vector<std::string> result;
    result.reserve(variables.size());
    for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
    return result;
}

// The pointers point into texts, so texts must outlive the result and must not be resized. The
// final null ends the argv or envp array.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    result.reserve(texts.size() + 1);
    for (std::string& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

class CPipe {
  public:
    // O_CLOEXEC keeps the pipe ends out of the child; only the copies made by dup2 onto 0, 1 and 2
    // reach it. If the pipe cannot be made, both ends are -1, so Ok is false.
    CPipe() {
        if (::pipe2(m_fd, O_CLOEXEC) != 0) m_fd[0] = m_fd[1] = -1;
    }
    ~CPipe() {
        CloseRead();
        CloseWrite();
    }
    CPipe(const CPipe&) = delete;
    CPipe& operator=(const CPipe&) = delete;
    bool Ok() const { return m_fd[0] >= 0; }
    int Read() const { return m_fd[0]; }
    int Write() const { return m_fd[1]; }
    void CloseRead() { Close(m_fd[0]); }
    void CloseWrite() { Close(m_fd[1]); }

  private:
    // Setting the descriptor to -1 lets an explicit close be followed by the destructor's close
    // without closing twice.
    static void Close(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    int m_fd[2];
};

// Reads both pipes until they close or the deadline passes. False on timeout.
bool Drain(CPipe& out, CPipe& err, std::string& outText, std::string& errText,
           Clock::time_point deadline) {
    struct Stream {
        CPipe* pipe;
        std::string* text;
    } streams[2] = {{&out, &outText}, {&err, &errText}};
    char buf[65536];
    // A pipe leaves the poll set once its read gives end of file or an error. Drain returns true
    // when both pipes are closed. The wait for poll is worked out again each round from the time
    // left.
    for (;;) {
        pollfd fds[2];
        int count = 0;
        Stream* which[2];
        for (Stream& s : streams) {
            if (s.pipe->Read() < 0) continue;
            fds[count] = {s.pipe->Read(), POLLIN, 0};
            which[count++] = &s;
        }
        if (count == 0) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        const int ready = ::poll(fds, static_cast<nfds_t>(count), static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        for (int i = 0; i < count; ++i) {
            // POLLHUP and POLLERR are included so that a closed pipe is read and gives end of
            // file.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0)
                which[i]->text->append(buf, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                which[i]->pipe->CloseRead();
        }
    }
}

// Waits for the child until the deadline; kills it after that.
void Reap(pid_t pid, Clock::time_point deadline, CRunResult& result) {
    // The child is polled every 2 ms with WNOHANG rather than waited for in a blocking call, so
    // the deadline can be kept.
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        // If waitpid fails for any reason other than EINTR, the result keeps its exit status of
        // -1.
        if (done < 0 && errno != EINTR) return;
        // After SIGKILL a blocking waitpid collects the child, so it does not remain a zombie.
        if (Clock::now() >= deadline) {
            result.m_bTimedOut = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(status)) result.m_nExitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.m_nSignal = WTERMSIG(status);
}

}  // namespace

std::string CRunResult::Describe() const {
    std::string text;
    // A child that never started has no status or output, only the reason in m_strError.
    if (!m_bStarted) return "not started: " + m_strError;
    if (m_bTimedOut)
        text = "killed at the time limit";
    else if (m_nSignal)
        text = std::string("ended by signal ") + ::strsignal(m_nSignal);
    else
        text = "exit status " + std::to_string(m_nExitStatus);
    return text + "\n--- stdout ---\n" + m_strStdout + "\n--- stderr ---\n" + m_strStderr;
}

CRunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const CRunOptions& options) {
    CRunResult result;
    CPipe out, err, in;
    if (!out.Ok() || !err.Ok() || !in.Ok()) {
        result.m_strError = "pipe failed";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end of the input pipe becomes descriptor 0 only when there is text to send.
    if (options.m_oStdin)
        posix_spawn_file_actions_adddup2(&actions, in.Read(), 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.Write(), 1);
    posix_spawn_file_actions_adddup2(&actions, err.Write(), 2);
    // The change of folder happens in the child only; the caller's working folder is left as it
    // is.
    if (!options.m_strWorkingDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.m_strWorkingDir.c_str());

    std::vector<std::string> argv;
    argv.push_back(program);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = ChildEnvironment(options);
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envPointers = Pointers(env);

    pid_t pid = 0;
    // posix_spawn does not search PATH, so program must be a path. Its return value is the error
    // number, which is why it goes to strerror.
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(),
                                      envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.m_strError = program + ": " + ::strerror(spawned);
        return result;
    }
    result.m_bStarted = true;
    // The parent closes its copies of the child's ends. Otherwise the output pipes would never
    // reach end of file and Drain would run to the deadline. Likewise, the feeder's writes can
    // fail once the child closes its input.
    out.CloseWrite();
    err.CloseWrite();
    in.CloseRead();
    // The text for standard input is written on a thread of its own, so
    // that a child that writes much before it reads blocks nobody; a child
    // that never reads makes the write fail (SIGPIPE is ignored for it).
    std::thread feeder;
    if (options.m_oStdin) {
        ::signal(SIGPIPE, SIG_IGN);
        // The text is captured by value. The pipe is captured by reference, which holds because
        // the feeder is joined before `in` is destroyed. The loop keeps writing after partial
        // writes.
        feeder = std::thread([&in, text = *options.m_oStdin] {
            for (size_t done = 0; done < text.size();) {
                const ssize_t put = ::write(in.Write(), text.data() + done, text.size() - done);
                if (put < 0 && errno == EINTR) continue;
                if (put <= 0) break;
                done += static_cast<size_t>(put);
            }
            in.CloseWrite();
        });
    } else {
        in.CloseWrite();
    }

    std::thread watcher;
    if (options.m_whileRunning)
        watcher = std::thread(options.m_whileRunning, static_cast<int>(pid));
    // One deadline bounds both Drain and Reap, so the whole run lasts about m_nTimeoutMs at most.
    const auto deadline = Clock::now() + std::chrono::milliseconds(options.m_nTimeoutMs);
    if (!Drain(out, err, result.m_strStdout, result.m_strStderr, deadline)) {
        // Still writing at the limit: kill it, then collect what is left.
        result.m_bTimedOut = true;
        ::kill(pid, SIGKILL);
    }
    // Reap runs after a kill too, so the child is always waited for. With the deadline already
    // past, it kills and waits again if the child is not yet done.
    Reap(pid, deadline, result);
    if (feeder.joinable()) feeder.join();
    if (watcher.joinable()) watcher.join();
    // A timed-out run reports -1 whatever status Reap recorded.
    if (result.m_bTimedOut) result.m_nExitStatus = -1;
    return result;
}

CRunResult RunQdx(const std::vector<std::string>& arguments, const CRunOptions& options) {
    return RunProgram(QDX_PROGRAM_PATH, arguments, options);
}

bool WaitForFileWhileRunning(const std::string& path, int pid, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The loop returns true as soon as the file exists, and false once the child has ended or the
    // time is up.
    while (::access(path.c_str(), F_OK) != 0) {
        // Ended (or reaped already): looked at without reaping it.
        siginfo_t info{};
        // WNOWAIT leaves the ended child to be reaped later by RunProgram's Reap.
        const int got = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        // info starts zeroed, so si_pid is still 0 while the child runs. A nonzero return means
        // waitid failed, for example for a process that is already reaped.
        if (got != 0 || info.si_pid == pid) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
