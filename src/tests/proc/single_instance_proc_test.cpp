// Two-process tests of the single-instance mechanism, with a private runtime folder.
#include <gtest/gtest.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX declares kill here
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "single_instance_posix.h"
#include "test_folder.h"

extern char** environ;

namespace tramvale {
namespace {

struct Exit {
  int code;
};

// Runs the probe program as real processes that share one private runtime folder and one log file.
// The tests judge them by their exit codes and by the lines they append to the log.
class SingleInstanceProc : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    log_ = runtime_.path() + "/probe.log";
  }
  void TearDown() override {
    // A stopped process does not act on SIGTERM until it is continued, so SIGCONT goes first;
    // otherwise waitpid would hang on a test that left its first instance frozen.
    for (const pid_t pid : running_) {
      ::kill(pid, SIGCONT);
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }

  // Starts the probe in `folder` with the log path ahead of the given arguments. The child
  // inherits this process's environment, and so the private runtime folder set in SetUp. The
  // caller must reap the returned process.
  pid_t spawn(const std::vector<std::string>& arguments, const std::string& folder = "/") {
    std::vector<std::string> all{TRAMVALE_PROBE, log_};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(all.size() + 1);
    // The pointers refer into the strings of `all`, which must not change or go away until
    // posix_spawn has returned.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, TRAMVALE_PROBE, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  pid_t start_first() {
    const pid_t pid = spawn({});
    running_.push_back(pid);
    // The probe logs "first" after it has won the start and begun to listen, so a second start
    // made after this wait finds an instance ready for it.
    wait_for_log([](const std::string& log) { return log.find("first") != std::string::npos; });
    return pid;
  }

  static int wait_exit(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A process ended by a signal gives 128 plus the signal's number, as shells do: SIGTERM (15)
    // gives 143, which cannot pass for one of the probe's own codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string read_log() const {
    std::ifstream in(log_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Polls the log until `ready` holds (the test's own time limit ends a hang).
  template <typename Ready>
  std::string wait_for_log(Ready ready) const {
    for (;;) {
      std::string log = read_log();
      if (ready(log)) return log;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  TestFolder runtime_;
  std::string log_;
  std::vector<pid_t> running_;
};

TEST_F(SingleInstanceProc, ASecondStartDeliversItsFolderAndArgumentsAndExitsZero) {
  start_first();
  TestFolder work;
  const pid_t second = spawn({"rel.gpx", "Ünïcödé trail.gpx", "", "app.tramvale://auth?code=x"}, work.path());
  EXPECT_EQ(wait_exit(second), 0);
  // The second start may exit before the first instance has written its line, so the log is polled
  // here too.
  const std::string log = wait_for_log([](const std::string& l) { return l.find("start ") != std::string::npos; });
  // The probe sends its whole argv, so the program and log paths come before the test's arguments.
  // The empty argument shows as "||", and the closing newline proves that nothing follows the last
  // one.
  EXPECT_NE(log.find("start " + work.path() + "|" + TRAMVALE_PROBE + "|" + log_ +
                     "|rel.gpx|Ünïcödé trail.gpx||app.tramvale://auth?code=x\n"),
            std::string::npos)
      << log;
  struct stat folder {
  }, socket{};
  ASSERT_EQ(::stat((runtime_.path() + "/app.tramvale.desktop").c_str(), &folder), 0);
  ASSERT_EQ(::stat((runtime_.path() + "/app.tramvale.desktop/instance.sock").c_str(), &socket), 0);
  // Only the owner may enter the folder or connect to the socket.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(socket.st_mode & 0777, 0600u);
}

TEST_F(SingleInstanceProc, AFrozenFirstInstanceMakesTheSecondStartFailAfterTheTimeOut) {
  const pid_t first = start_first();
  // The stopped process keeps its listening socket, so the second start meets an instance that
  // exists but cannot answer.
  ASSERT_EQ(::kill(first, SIGSTOP), 0);
  const pid_t second = spawn({"a.gpx"});
  EXPECT_EQ(wait_exit(second), 1);
  ::kill(first, SIGCONT);
}

TEST_F(SingleInstanceProc, TwoSimultaneousStartsGiveOneInstance) {
  // Which process wins depends on timing, so several rounds give the race more chances to go
  // wrong.
  for (int round = 0; round < 5; ++round) {
    // A "first" line left from the previous round would end the wait below too early.
    std::remove(log_.c_str());
    const pid_t a = spawn({"a.gpx"});
    const pid_t b = spawn({"b.gpx"});
    const std::string log = wait_for_log([](const std::string& l) {
      return l.find("first") != std::string::npos && l.find("start ") != std::string::npos;
    });
    // The instance that logged "first" runs on; the other exits 0 once its arguments are taken.
    const pid_t first = std::stoi(log.substr(log.find("first ") + 6));
    ASSERT_TRUE(first == a || first == b) << log;
    const pid_t second = first == a ? b : a;
    EXPECT_EQ(wait_exit(second), 0);
    ::kill(first, SIGTERM);
    // These processes are not in `running_`, so the test ends and reaps them itself. Waiting also
    // makes sure that the old instance is gone before the next round starts.
    EXPECT_EQ(wait_exit(first), 0);
    size_t firsts = 0;
    for (size_t at = log.find("first"); at != std::string::npos; at = log.find("first", at + 1)) ++firsts;
    EXPECT_EQ(firsts, 1u) << log;
  }
}

// Runs `body` in a child process as the unprivileged user "nobody"; needs root.
template <typename Body>
pid_t as_nobody(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The group must change first: once the user is no longer root, setgid would be refused. The
    // child leaves through _exit so that it does not run the test program's own cleanup.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
    ::_exit(body());
  }
  return pid;
}

TEST_F(SingleInstanceProc, AnotherUsersSocketOrFolderIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ::chmod(runtime_.path().c_str(), 0777);
  // A socket served by another user: the hand-off refuses it before sending anything.
  const std::string path = runtime_.path() + "/foreign.sock";
  // The server writes one byte once it is listening, which keeps the hand-off from connecting too
  // early.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t server = as_nobody([&] {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) return 91;
    ::chmod(path.c_str(), 0777);
    (void)!::write(ready[1], "r", 1);
    const int peer = ::accept(fd, nullptr, nullptr);
    char byte;
    // A peer that closes without sending makes read return 0, the result the test wants.
    return ::read(peer, &byte, 1) == 1 ? 92 : 0;  // anything received is a failure
  });
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(platform::posix::send_second_start(path, "payload", 2000).error().message,
            "the socket belongs to another user");
  EXPECT_EQ(wait_exit(server), 0);

  // A folder that another user made for our identifier: this start runs on its own and trusts nothing there.
  const std::string folder = runtime_.path() + "/app.tramvale.desktop";
  ASSERT_EQ(wait_exit(as_nobody([&] { return ::mkdir(folder.c_str(), 0777) == 0 ? 0 : 93; })), 0);
  // Code 3 is the probe's answer for the independent role.
  EXPECT_EQ(wait_exit(spawn({"a.gpx"})), 3);
}

}  // namespace
}  // namespace tramvale
