#pragma once
// A tiny HTTP server for tests, on 127.0.0.1 and a free port, in a thread of the test process. It answers
// GET requests from a table of paths (status and body); any other path gets 404. A path may also answer
// slowly (byte by byte with a pause between bytes) or never (the request read, nothing sent), as a server
// that trickles or stalls does; either ends when the client leaves or the server stops. Nothing but
// loopback is ever listened on or contacted.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kelto::test {

class LoopbackHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::chrono::milliseconds byte_pause{0};  // above 0: the answer goes out one byte per pause
    bool stall = false;                       // nothing is ever answered
  };

  LoopbackHttpServer() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 16) != 0)
      throw std::runtime_error("bind/listen");
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }

  ~LoopbackHttpServer() {
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    ::close(listen_fd_);
    if (thread_.joinable()) thread_.join();
  }

  // "http://127.0.0.1:PORT" (no trailing slash).
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void Set(const std::string& path, int status, std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = Reply{status, std::move(body)};
  }

  // Answers `path` with `body` one byte at a time, `pause` between bytes (headers included).
  void SetTrickle(const std::string& path, std::string body, std::chrono::milliseconds pause) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = Reply{200, std::move(body), pause, false};
  }

  // Reads the request for `path` and never answers it.
  void SetStall(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = Reply{200, "", std::chrono::milliseconds(0), true};
  }

  // The paths asked for, in order.
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    while (!stopping_) {
      const int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) {
        if (stopping_) return;
        continue;
      }
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      std::string path;
      const std::size_t sp1 = request.find(' ');
      const std::size_t sp2 = sp1 == std::string::npos ? std::string::npos : request.find(' ', sp1 + 1);
      if (sp2 != std::string::npos) path = request.substr(sp1 + 1, sp2 - sp1 - 1);
      Reply reply{404, "not found"};
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(path);
        if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
      }
      std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Length: " +
                           std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
      if (reply.stall) {
        WaitWhileClientStays(fd, std::chrono::hours(1));
      } else if (reply.byte_pause.count() > 0) {
        for (char c : answer) {
          if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1 || !WaitWhileClientStays(fd, reply.byte_pause)) break;
        }
      } else {
        std::size_t sent = 0;
        while (sent < answer.size()) {
          const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<std::size_t>(n);
        }
      }
      ::close(fd);
    }
  }

  // Waits up to `span`; false as soon as the client has closed its end or the server is stopping.
  bool WaitWhileClientStays(int fd, std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
      if (stopping_ || left <= 0) break;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(std::min<long long>(left, 20))) > 0) {
        char buf[256];
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return false;
      }
    }
    return !stopping_;
  }

  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<std::string> requests_;
};

}  // namespace kelto::test
