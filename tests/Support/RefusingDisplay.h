#pragma once
// A display number of its own whose first connections are refused, as a busy
// X server refuses them: each is answered that the connection setup failed
// ("Maximum number of clients reached") and closed. After those,
// its socket becomes a link to the real display's socket, so that later
// clients talk to that server itself.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace mwtest {

class RefusingDisplay {
public:
  // real: the display later clients reach (":<number>").
  RefusingDisplay(const std::string& real, int refused) {
    for (int number = 300; number < 400 && m_number < 0; ++number) {
      const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
      const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0)
        continue;
      // The form X servers write: the number is taken while we live.
      char pid[16];
      std::snprintf(pid, sizeof(pid), "%10d\n", static_cast<int>(getpid()));
      const bool written = write(fd, pid, 11) == 11;
      close(fd);
      struct stat status;
      if (!written || lstat(Socket(number).c_str(), &status) == 0) {
        unlink(lock.c_str());
        continue;
      }
      m_number = number;
    }
    if (m_number < 0)
      return;
    m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", Socket(m_number).c_str());
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listener, 16) != 0)
      return;
    m_ready = true;
    const std::string target = Socket(std::stoi(real.substr(1)));
    m_thread = std::thread([this, refused, target] {
      while (m_refused < refused) {
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0 && !m_stopping && (errno == EINTR || errno == ECONNABORTED))
          continue;
        if (client < 0)
          return;
        // The link is in place before the last refusal is seen, so that the
        // client's next attempt reaches the real server.
        if (m_refused + 1 == refused) {
          const std::string link = Socket(m_number) + ".link";
          unlink(link.c_str());
          if (symlink(target.c_str(), link.c_str()) == 0)
            rename(link.c_str(), Socket(m_number).c_str());
        }
        Refuse(client);
        close(client);
        ++m_refused;
      }
    });
  }
  ~RefusingDisplay() {
    m_stopping = true;
    if (m_listener >= 0)
      shutdown(m_listener, SHUT_RDWR);
    if (m_thread.joinable())
      m_thread.join();
    if (m_listener >= 0)
      close(m_listener);
    if (m_number >= 0) {
      unlink(Socket(m_number).c_str());
      unlink(("/tmp/.X" + std::to_string(m_number) + "-lock").c_str());
    }
  }
  RefusingDisplay(const RefusingDisplay&) = delete;
  RefusingDisplay& operator=(const RefusingDisplay&) = delete;

  // ":<number>"; empty when no number could be had.
  std::string Name() const { return m_ready ? ":" + std::to_string(m_number) : std::string(); }
  // The connections refused so far.
  int Refused() const { return m_refused; }

private:
  // Reads the client's setup request and answers it with a failed setup, in
  // the client's byte order; the client then ends its attempt itself.
  static void Refuse(int client) {
    unsigned char request[4096];
    pollfd wait = {client, POLLIN, 0};
    if (poll(&wait, 1, 2000) <= 0 || read(client, request, sizeof(request)) < 12)
      return;
    static const char reason[] = "Maximum number of clients reached";
    const unsigned length = sizeof(reason) - 1;
    const unsigned padded = (length + 3) / 4 * 4;
    const bool lsb = request[0] == 'l';
    auto card16 = [lsb](unsigned char* at, unsigned value) {
      at[lsb ? 0 : 1] = static_cast<unsigned char>(value & 0xFF);
      at[lsb ? 1 : 0] = static_cast<unsigned char>(value >> 8);
    };
    unsigned char reply[8 + 64] = {};
    reply[0] = 0; // failed
    reply[1] = static_cast<unsigned char>(length);
    card16(reply + 2, 11);
    card16(reply + 4, 0);
    card16(reply + 6, padded / 4);
    std::memcpy(reply + 8, reason, length);
    const ssize_t written = write(client, reply, 8 + padded);
    (void)written;
  }
  static std::string Socket(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

  int m_number = -1;
  int m_listener = -1;
  bool m_ready = false;
  std::atomic<int> m_refused{0};
  std::atomic<bool> m_stopping{false};
  std::thread m_thread;
};

} // namespace mwtest
