/*
 * Lets one process per user and identifier act as the first instance and hands the payload of
 * later starts to it. An flock decides who is first; the holder binds a Unix socket, and a start
 * that finds the lock taken sends one frame there and waits for a one-byte receipt. On the
 * receiving side GLib sources drive accept, read and time-out, gathering bytes per connection
 * until consume sees a whole frame and calls the handler. start must come before listen, and the
 * main loop must run for frames to be answered.
 */
#include "single_instance_posix.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

namespace tramvale::platform {

std::unique_ptr<SingleInstance> make_single_instance(std::string_view identifier) {
  return posix::make_single_instance_in(posix::instance_folder(identifier));
}

namespace posix {
namespace {

// Frame on the socket: code (4 bytes, little-endian), payload length (4 bytes, little-endian), payload.
// The receiver answers one byte once it has the whole payload.
constexpr size_t kHeaderBytes = 8;
constexpr char kReceipt = 1;
constexpr int kMaxConnections = 8;
// Counted from accept and not renewed by arriving data, so a slow sender cannot hold one of the
// connection places for longer.
constexpr int kConnectionTimeoutSeconds = 15;
// A start that finds the lock taken waits this long for the holder's socket before running on its own.
constexpr auto kConnectRetryFor = std::chrono::milliseconds(3000);
constexpr auto kConnectRetryStep = std::chrono::milliseconds(50);

std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

// Lowest byte first: 300 (0x12c) is written as 2c 01 00 00.
void put_u32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

uint32_t get_u32(const std::string& in, size_t at) {
  uint32_t value = 0;
  // The cast to unsigned char keeps bytes of 0x80 and above from being sign-extended over the
  // higher bits where char is signed.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[at + i]);
  return value;
}

sockaddr_un socket_address(const std::string& path, bool& fits) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, to leave room for the closing NUL. When fits is false the address has no path,
  // so callers test it before bind or connect.
  fits = path.size() < sizeof address.sun_path;
  if (fits) std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Waits for `events` on fd until `deadline`; false on time-out.
bool wait_for(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // Worked out anew on each turn, so interrupted polls do not lengthen the wait.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left.count()));
    // Also true for a hang-up or socket error; the caller's next send or recv then reports it.
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

// Makes sure the folder exists, belongs to this user and is private to it.
Status prepare_folder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return Error{errno_text("cannot create " + folder)};
  struct stat info {};
  // lstat rather than stat, so a symbolic link in the folder's place is refused instead of
  // followed.
  if (::lstat(folder.c_str(), &info) != 0) return Error{errno_text("cannot inspect " + folder)};
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return Error{folder + " is not a folder of this user"};
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
    return Error{errno_text("cannot protect " + folder)};
  }
  return {};
}

// Holds the lock for as long as it is the first instance. The GLib sources keep a raw pointer to
// this object, so release has to remove them before it goes away.
class PosixSingleInstance final : public SingleInstance {
 public:
  explicit PosixSingleInstance(std::string folder)
      : folder_(std::move(folder)), lock_path_(folder_ + "/instance.lock"), socket_path_(folder_ + "/instance.sock") {}
  ~PosixSingleInstance() override { release(); }

  // Tries the lock, then the socket, in turn: if the holder exits meanwhile, the next round makes
  // this process the first. With 50 ms steps over 3000 ms that is at most about 60 rounds.
  StartOutcome start(std::string_view payload) override {
    if (const auto prepared = prepare_folder(folder_); !prepared)
      return {StartRole::independent, prepared.error().message};
    lock_fd_ = ::open(lock_path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd_ < 0) return {StartRole::independent, errno_text("cannot open " + lock_path_)};
    const auto give_up_at = std::chrono::steady_clock::now() + kConnectRetryFor;
    for (;;) {
      // The kernel drops the lock when the holder's process ends, so a lock file left by a crash
      // does not block later starts.
      if (::flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) return become_first();
      const auto sent = send_second_start(socket_path_, payload, kSecondStartTimeoutMs);
      if (sent) {
        close_lock();
        return {StartRole::forwarded, {}};
      }
      // Only a missing or refusing socket is worth another try: the holder may be about to listen.
      const bool not_listening_yet = sent.error().message.find("not listening") != std::string::npos;
      // Here something did answer or the payload was refused, so the role is failed, not
      // independent.
      if (!not_listening_yet) {
        close_lock();
        return {StartRole::failed, "the running instance did not take the arguments: " + sent.error().message};
      }
      if (std::chrono::steady_clock::now() >= give_up_at) {
        close_lock();
        return {StartRole::independent, "another instance holds the lock but does not listen; running on its own"};
      }
      std::this_thread::sleep_for(kConnectRetryStep);
    }
  }

  // Does nothing unless start returned the first role. Starts that connect before this call wait
  // in the socket's backlog.
  void listen(SecondStartHandler handler) override {
    if (listen_fd_ < 0) return;
    handler_ = std::move(handler);
    listen_watch_ = g_unix_fd_add(listen_fd_, G_IO_IN, &PosixSingleInstance::on_accept, this);
  }

  void release() override {
    // Sources go before their descriptors are closed, so the main loop never polls a closed or
    // reused number.
    for (auto& [fd, connection] : connections_) drop_sources(connection);
    for (auto& [fd, connection] : connections_) ::close(fd);
    connections_.clear();
    if (listen_watch_) g_source_remove(listen_watch_), listen_watch_ = 0;
    if (listen_fd_ >= 0) {
      ::close(listen_fd_);
      listen_fd_ = -1;
      ::unlink(socket_path_.c_str());
    }
    // The lock goes last: released earlier, a new first instance could bind its socket and then
    // have it unlinked here.
    close_lock();
  }

 private:
  // One accepted socket, keyed by its descriptor. An id of 0 means that no such source is
  // attached.
  struct Connection {
    std::string buffer;
    guint watch = 0;
    guint timeout = 0;
  };

  void close_lock() {
    if (lock_fd_ >= 0) ::close(lock_fd_), lock_fd_ = -1;
  }

  // Runs with the lock held, so a socket file found here is a leftover, and bind would fail on it.
  // The mode is narrowed before listen, while connects are still refused.
  StartOutcome become_first() {
    ::unlink(socket_path_.c_str());
    listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool fits;
    const sockaddr_un address = socket_address(socket_path_, fits);
    if (listen_fd_ < 0 || !fits ||
        ::bind(listen_fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socket_path_.c_str(), 0600) != 0 || ::listen(listen_fd_, 16) != 0) {
      const std::string error = errno_text("cannot listen on " + socket_path_);
      release();
      return {StartRole::independent, error};
    }
    return {StartRole::first, {}};
  }

  static void drop_sources(Connection& connection) {
    if (connection.watch) g_source_remove(connection.watch), connection.watch = 0;
    if (connection.timeout) g_source_remove(connection.timeout), connection.timeout = 0;
  }

  // Invalidates references to the connection. The entry is erased before the close, after which
  // accept may hand out the same number again.
  void close_connection(int fd) {
    auto found = connections_.find(fd);
    if (found == connections_.end()) return;
    drop_sources(found->second);
    connections_.erase(found);
    ::close(fd);
  }

  static gboolean on_accept(gint, GIOCondition, gpointer data) {
    auto* self = static_cast<PosixSingleInstance*>(data);
    // Takes all pending connections; the non-blocking listener ends the loop once none is left.
    for (;;) {
      const int fd = ::accept4(self->listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) break;
      if (!peer_is_current_user(fd) || self->connections_.size() >= kMaxConnections) {
        ::close(fd);
        continue;
      }
      Connection& connection = self->connections_[fd];
      connection.watch = g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                       &PosixSingleInstance::on_readable, self);
      // Owned by the time-out source, whose destroy callback frees it whether the source fires or
      // is removed early.
      auto* context = new std::pair<PosixSingleInstance*, int>(self, fd);
      connection.timeout = g_timeout_add_seconds_full(
          G_PRIORITY_DEFAULT, kConnectionTimeoutSeconds,
          [](gpointer p) -> gboolean {
            auto [instance, socket] = *static_cast<std::pair<PosixSingleInstance*, int>*>(p);
            instance->connections_[socket].timeout = 0;  // this source ends by returning G_SOURCE_REMOVE
            instance->close_connection(socket);
            return G_SOURCE_REMOVE;
          },
          context, [](gpointer p) { delete static_cast<std::pair<PosixSingleInstance*, int>*>(p); });
    }
    return G_SOURCE_CONTINUE;
  }

  static gboolean on_readable(gint fd, GIOCondition, gpointer data) {
    auto* self = static_cast<PosixSingleInstance*>(data);
    Connection& connection = self->connections_[fd];
    char chunk[16384];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n > 0) {
        connection.buffer.append(chunk, static_cast<size_t>(n));
        // One chunk past the largest valid frame is enough; consume then rejects the connection,
        // which bounds the buffer.
        if (connection.buffer.size() > kHeaderBytes + kMaxSecondStartPayload) break;
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        if (errno == EINTR) continue;
        // Nothing more to read for now. An unfinished frame keeps its watch and continues at the
        // next wake-up.
        return self->consume(fd) ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
      }
      break;  // end of stream or error: whatever arrived is all there is
    }
    if (!self->consume(fd)) {
      // Returning G_SOURCE_REMOVE ends this watch, so its id is cleared to keep close_connection
      // from removing it too.
      self->connections_[fd].watch = 0;
      self->close_connection(fd);
    }
    return G_SOURCE_REMOVE;
  }

  // Handles a complete frame; true when the connection is finished (and closed).
  bool consume(int fd) {
    Connection& connection = connections_[fd];
    const std::string& buffer = connection.buffer;
    if (buffer.size() < kHeaderBytes) return false;
    const uint32_t code = get_u32(buffer, 0);
    const uint32_t length = get_u32(buffer, 4);
    // The frame must match exactly: with length 5, 12 bytes wait for more, 13 are handled and 14
    // close the connection.
    if (length > kMaxSecondStartPayload || buffer.size() > kHeaderBytes + length) {
      connection.watch = 0;
      close_connection(fd);
      return true;
    }
    if (buffer.size() < kHeaderBytes + length) return false;
    std::optional<SecondStart> start = decode_second_start(code, std::string_view(buffer).substr(kHeaderBytes));
    // Confirms a decoded frame, not that the handler ran. An undecodable one gets no receipt,
    // which the sender sees as a closed connection.
    if (start) (void)::send(fd, &kReceipt, 1, MSG_NOSIGNAL);
    connection.watch = 0;
    close_connection(fd);
    // Called last, when the connection and its buffer are already gone; only the decoded start is
    // still used.
    if (start && handler_) handler_(std::move(*start));
    return true;
  }

  std::string folder_;
  std::string lock_path_;
  std::string socket_path_;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
  guint listen_watch_ = 0;
  SecondStartHandler handler_;
  std::map<int, Connection> connections_;
};

}  // namespace

std::string instance_folder(std::string_view identifier) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative or empty value counts as unset.
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/" + std::string(identifier);
  return "/tmp/" + std::string(identifier) + "-" + std::to_string(::getuid());
}

std::unique_ptr<SingleInstance> make_single_instance_in(std::string folder) {
  return std::make_unique<PosixSingleInstance>(std::move(folder));
}

bool peer_is_current_user(int fd) {
  // The kernel supplies these credentials, not the peer; a failed query counts as another user.
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
}

Status send_second_start(const std::string& socket_path, std::string_view payload, int timeout_ms) {
  if (payload.size() > kMaxSecondStartPayload) return Error{"the arguments are too long to hand over"};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Error{errno_text("socket")};
  bool fits;
  const sockaddr_un address = socket_address(socket_path, fits);
  // Failures below are recorded here instead of returned, so every path reaches the single close
  // at the end.
  std::optional<std::string> error;
  if (!fits) {
    error = "socket path too long";
  } else if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    error = (errno == ENOENT || errno == ECONNREFUSED) ? "not listening" : errno_text("connect");
  } else if (!peer_is_current_user(fd)) {
    error = "the socket belongs to another user";
  } else {
    std::string frame;
    put_u32(frame, kSecondStartCode);
    put_u32(frame, static_cast<uint32_t>(payload.size()));
    frame.append(payload);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    size_t sent = 0;
    while (!error && sent < frame.size()) {
      const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        // Waits only after send could not proceed; sending and the receipt share one deadline.
        if (!wait_for(fd, POLLOUT, deadline)) error = "timed out after 10 s";
      } else {
        error = errno_text("send");
      }
    }
    char receipt = 0;
    while (!error) {
      if (!wait_for(fd, POLLIN, deadline)) {
        error = "timed out after 10 s";
        break;
      }
      // A result of 0 means the other side closed without a receipt, as it does for a frame it
      // rejects.
      const ssize_t n = ::recv(fd, &receipt, 1, 0);
      if (n == 1 && receipt == kReceipt) break;
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      error = "the running instance closed the connection";
    }
  }
  ::close(fd);
  if (error) return Error{*error};
  return {};
}

}  // namespace posix
}  // namespace tramvale::platform
