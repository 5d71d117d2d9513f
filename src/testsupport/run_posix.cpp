/*
 * Starts a program in a forked child and collects its two output streams and its exit status. The
 * child wires its streams to pipes, applies the options and then execs; the parent closes its
 * copies of the write ends, drains both pipes until they end, and only then waits for the child. A
 * setup step that fails in the child shows up as status 127 with a message in the captured error
 * text.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "testsupport/run.h"

namespace testsupport {
namespace {

// Between fork and exec only async-signal-safe calls are sound, hence write and _exit: exit would
// run the parent's atexit handlers and flush its copied stdio buffers a second time.
[[noreturn]] void ChildFail(const char* what) {
  ssize_t ignored = write(2, what, std::strlen(what));
  (void)ignored;
  _exit(127);
}

// Both pipes are read in turn, as a child blocked on a full error pipe would never finish its
// output.
void Drain(int fds[2], std::string* outs[2]) {
  pollfd polls[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
  int open_count = 2;
  char buffer[65536];
  while (open_count > 0) {
    if (poll(polls, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // poll passes over a negative descriptor, which is how a finished pipe drops out below.
      if (polls[i].fd < 0 || polls[i].revents == 0) continue;
      ssize_t got = read(polls[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        outs[i]->append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(polls[i].fd);
        polls[i].fd = -1;
        --open_count;
      }
    }
  }
}

}  // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options) {
  RunResult result;
  int out_pipe[2], err_pipe[2];
  // Close-on-exec, so that a run started from another thread at the same
  // time does not hold these pipes open.
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return result;
  }
  // The pointers borrow from program and args, which outlive the exec.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    int gone[2] = {-1, -1};
    if (options.output_reader_gone && (pipe(gone) != 0 || close(gone[0]) != 0)) {
      ChildFail("pipe failed\n");
    }
    // dup2 leaves close-on-exec off on the copy, so streams 1 and 2 survive the exec while the
    // pipes' own descriptors do not.
    dup2(options.output_reader_gone ? gone[1] : out_pipe[1], 1);
    if (options.output_reader_gone) close(gone[1]);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[0]);
    close(err_pipe[1]);
    if (!options.working_dir.empty() && chdir(options.working_dir.c_str()) != 0) {
      ChildFail("chdir failed\n");
    }
    // The child gets the default action, whatever this process inherited: a
    // runner that ignores SIGXFSZ and SIGPIPE (as Python does) would
    // otherwise hide a program that a file-size limit or a closed pipe
    // kills half way through its work.
    signal(SIGXFSZ, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    if (options.file_size_limit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                   static_cast<rlim_t>(options.file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) ChildFail("setrlimit failed\n");
    }
    if (options.uid >= 0) {
      // The user goes last: once setuid has given up root, the groups could no longer be changed.
      if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(options.gid)) != 0 ||
          setuid(static_cast<uid_t>(options.uid)) != 0) {
        ChildFail("dropping privileges failed\n");
      }
    }
    execv(program.c_str(), argv.data());
    ChildFail("exec failed\n");
  }
  // While the parent held a write end, its reads would never see the end of the stream.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    close(out_pipe[0]);
    close(err_pipe[0]);
    return result;
  }
  int fds[2] = {out_pipe[0], err_pipe[0]};
  std::string* outs[2] = {&result.out, &result.err};
  Drain(fds, outs);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal has no exit status and gives -1.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool RunningAsRoot() { return geteuid() == 0; }

}  // namespace testsupport
