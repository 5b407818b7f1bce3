/*
 * Gives a test a real TCP peer on a loopback port picked by the kernel and keeps a copy of what
 * the client sent. The constructor listens before it starts the thread, so a client can connect as
 * soon as the object exists. The thread accepts one connection, reads until the request is
 * complete, stores it under the mutex and only then answers, so a client that has its answer finds
 * the text in Request(). Waiting is done in short polls that watch a stop flag and a deadline.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace mwtest {

// An HTTP server on 127.0.0.1 for one request. It answers with the given
// status and body, or never answers when silent, and stops by itself after
// the request or after its lifetime, whichever comes first.
class LoopbackServer {
public:
  LoopbackServer(int status, std::string body, bool silent = false,
                 std::chrono::milliseconds lifetime = std::chrono::seconds(20))
      : m_status(status), m_body(std::move(body)), m_silent(silent),
        m_deadline(std::chrono::steady_clock::now() + lifetime) {
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the kernel for a free one; getsockname
    // reads it back. If a step fails, m_port stays 0 and Serve() returns at once.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        listen(m_socket, 4) == 0 &&
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      m_port = ntohs(address.sin_port);
    // Started last because Serve() reads m_port and m_socket without a lock.
    m_thread = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    // The flag ends a pending Wait() within about 20 ms, so join() need not sit out the lifetime.
    // The listening socket is closed after the join because the thread may still be polling it.
    m_stop = true;
    m_thread.join();
    close(m_socket);
  }

  std::wstring Url(const std::string& path = "/upload") const {
    const std::string url = "http://127.0.0.1:" + std::to_string(m_port) + path;
    return std::wstring(url.begin(), url.end());
  }
  // The whole request as received (head and body).
  std::string Request() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_request;
  }

private:
  bool Wait(int fd) const {
    while (!m_stop && std::chrono::steady_clock::now() < m_deadline) {
      pollfd entry{fd, POLLIN, 0};
      if (poll(&entry, 1, 20) > 0)
        return true;
    }
    return false;
  }
  void Serve() {
    if (m_port == 0 || !Wait(m_socket))
      return;
    const int client = accept(m_socket, nullptr, nullptr);
    if (client < 0)
      return;
    std::string request;
    bool continued = false;
    while (!Complete(request) && Wait(client)) {
      char buffer[65536];
      const ssize_t count = recv(client, buffer, sizeof(buffer), 0);
      if (count <= 0)
        break;
      request.append(buffer, static_cast<std::size_t>(count));
      // A client that sends this header may hold back its body until it gets the interim reply.
      // The flag keeps the reply to one even though the header is found again after later reads.
      if (!continued && request.find("\r\n\r\n") != std::string::npos &&
          request.find("Expect: 100-continue") != std::string::npos) {
        continued = true;
        const std::string goOn = "HTTP/1.1 100 Continue\r\n\r\n";
        send(client, goOn.data(), goOn.size(), MSG_NOSIGNAL);
      }
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_request = request;
    }
    if (m_silent) {
      // Later bytes are read and dropped while the connection stays open, until the client closes
      // it, the owner stops or the deadline passes.
      while (Wait(client)) {
        char buffer[1024];
        if (recv(client, buffer, sizeof(buffer), 0) <= 0)
          break;
      }
    } else {
      const std::string answer = "HTTP/1.1 " + std::to_string(m_status) +
                                 " X\r\nContent-Length: " + std::to_string(m_body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + m_body;
      send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    }
    close(client);
  }
  // Whether the head and as many body bytes as it announces have arrived.
  static bool Complete(const std::string& request) {
    const std::size_t head = request.find("\r\n\r\n");
    if (head == std::string::npos)
      return false;
    // A match behind the head belongs to the body, so the request then counts as complete without
    // a length. Otherwise 16 skips the field name, colon and blank: with the head ending at 50 and
    // a length of 10, 64 bytes are needed.
    const std::size_t field = request.find("Content-Length: ");
    if (field == std::string::npos || field > head)
      return true;
    const std::size_t length = std::strtoul(request.c_str() + field + 16, nullptr, 10);
    return request.size() >= head + 4 + length;
  }

  int m_status;
  std::string m_body;
  bool m_silent;
  std::chrono::steady_clock::time_point m_deadline;
  int m_socket = -1;
  unsigned short m_port = 0;
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::string m_request;
  std::thread m_thread;
};

} // namespace mwtest
