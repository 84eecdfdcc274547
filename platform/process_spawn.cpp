#include "platform/process_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

// The child's side, between fork and exec: only calls that are safe there. Reports why
// the program did not start through `report` (closed on a successful exec).
[[noreturn]] void become(const char* path, char* const* argv, char* const* envp, const char* input,
                         const char* output, int parent_signal, pid_t parent, int report) {
  // Its own process group: a Ctrl-C meant for the starting program does not reach it.
  setpgid(0, 0);
  if (parent_signal != 0) {
    prctl(PR_SET_PDEATHSIG, parent_signal);
    // The parent may have ended before the signal was asked for.
    if (getppid() != parent) _exit(127);
  }
  // The starting thread may block signals (the server's database thread blocks the stop
  // signals): the program starts with none blocked.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int err = 0;
  const int in = open(input, O_RDONLY);
  const int out = open(output, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (in < 0 || out < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) {
    err = errno;
  } else {
    if (in > STDERR_FILENO) close(in);
    if (out > STDERR_FILENO) close(out);
    execve(path, argv, envp);
    err = errno;
  }
  [[maybe_unused]] const ssize_t written = write(report, &err, sizeof err);
  _exit(127);
}

}  // namespace

namespace platform {

pid_t spawn_detached(const std::string& path, const std::vector<std::string>& args, const SpawnOptions& options) {
  // Everything the child needs is made before the fork.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : options.environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  char* const* env = options.environment.empty() ? environ : envp.data();

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    become(path.c_str(), argv.data(), env, options.input.c_str(), options.output.c_str(),
           options.signal_when_parent_ends, parent, report[1]);
  }
  const int fork_error = errno;
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    errno = fork_error;
    return -1;
  }
  // Nothing to read once the exec has closed the pipe; the reason otherwise.
  int err = 0;
  ssize_t n;
  while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof err)) {
    reap_child(pid, true);
    errno = err;
    return -1;
  }
  return pid;
}

bool reap_child(pid_t pid, bool wait, int* exit_code) {
  if (exit_code) *exit_code = -1;
  if (pid <= 0) return true;
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, wait ? 0 : WNOHANG);
    if (r == pid) {
      if (exit_code) *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    }
    if (r == 0) return false;
    if (errno == EINTR) continue;
    return true;  // not our child (any more): nothing left to collect
  }
}

bool process_exists(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

bool ask_child_to_stop(pid_t pid) { return pid > 0 && kill(pid, SIGTERM) == 0; }

}  // namespace platform
