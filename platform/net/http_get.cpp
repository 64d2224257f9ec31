/*
 * Fetches one URL into memory with libcurl, on the calling thread. HttpGet checks the URL,
 * configures an easy handle and gives it to Perform, which alternates between moving data and
 * pumping the caller's Progress. libcurl hands the body to Collect, which appends it to the answer
 * through a Sink on HttpGet's stack. The rule about allowed URLs is kept twice: by
 * IsAllowedDownloadUrl for the given URL, and by the protocol options for what libcurl may open,
 * redirects included.
 */
#include "platform/net/http_get.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <mutex>

#include "platform/base/progress.h"
#include "platform/text/cp932.h"

namespace kelto {

namespace {

std::atomic<long long>& HttpGetCalls() {
  static std::atomic<long long> calls{0};
  return calls;
}

// Only `s` is folded, so `head` must already be in small letters; a capital in it would never
// match.
bool StartsWithNoCase(std::string_view s, std::string_view head) {
  if (s.size() < head.size()) return false;
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (AsciiLower(s[i]) != head[i]) return false;
  }
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

// The host of the authority after "scheme://": "" when the authority holds user information or a port
// that is not digits.
std::string_view HostOf(std::string_view rest) {
  const std::size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  if (authority.find('@') != std::string_view::npos) return {};
  std::string_view host = authority;
  std::string_view port;
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return {};
    port = host.substr(close + 1);
    // The brackets stay in the host, which is why IsLoopbackHost compares with "[::1]".
    host = host.substr(0, close + 1);
    if (!port.empty()) {
      if (port.front() != ':') return {};
      port.remove_prefix(1);
    }
  } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  for (char c : port)
    if (c < '0' || c > '9') return {};
  return host;
}

bool IsLoopbackHost(std::string_view host) {
  return host == "127.0.0.1" || host == "[::1]" || EqualsNoCase(host, "localhost");
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  std::string* body;
  std::int64_t max_bytes;
  bool too_long = false;
};

// libcurl's write callback. The size is checked before the append, so the body never grows past
// max_bytes; a body of exactly max_bytes is accepted.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  if (static_cast<std::int64_t>(sink->body->size() + n) > sink->max_bytes) {
    sink->too_long = true;
    return 0;  // ends the transfer with an error
  }
  sink->body->append(data, n);
  return n;
}

// The answer's kilobytes on the bar, once the server has said how long the answer is.
void ShowReceived(CURL* h, Progress& progress) {
  curl_off_t total = -1, received = 0;
  curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
  curl_easy_getinfo(h, CURLINFO_SIZE_DOWNLOAD_T, &received);
  if (total <= 0) return;
  auto kilobytes = [](curl_off_t bytes) {
    // Rounds up, so 1025 bytes count as 2 kilobytes, and caps at INT_MAX before the cast to int.
    return static_cast<int>(std::min<curl_off_t>((bytes + 1023) / 1024, INT_MAX));
  };
  progress.SetMax(kilobytes(total));
  progress.SetPosition(kilobytes(received));
}

// Runs the transfer of `h` through `multi` to its end, pumping `progress` meanwhile; a cancel removes the
// transfer and sets `cancelled`. The transfer's own result (time limits included).
CURLcode Perform(CURLM* multi, CURL* h, Progress* progress, bool& cancelled) {
  if (curl_multi_add_handle(multi, h) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode result = CURLE_OK;
  // Set one interval back so that the first pass can pump at once.
  auto last_pump = std::chrono::steady_clock::now() - kHttpPumpInterval;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      while (const CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) result = msg->data.result;
      break;
    }
    if (progress) {
      const auto now = std::chrono::steady_clock::now();
      if (now - last_pump >= kHttpPumpInterval) {
        last_pump = now;
        ShowReceived(h, *progress);
        progress->Pump();
      }
      // Asked on every pass, not just after a pump. `result` is still CURLE_OK here, so the caller
      // must look at `cancelled` as well.
      if (progress->Cancelled()) {
        cancelled = true;
        break;
      }
    }
    // Wakes for the socket, or at the latest when the next pump is due; libcurl's own timers (the deadline)
    // shorten the wait further.
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(kHttpPumpInterval.count()), nullptr);
  }
  // Every way out of the loop ends here, so the transfer is detached before HttpGet destroys
  // either handle.
  curl_multi_remove_handle(multi, h);
  return result;
}

}  // namespace

bool IsAllowedDownloadUrl(std::string_view url) {
  // Unsigned, so bytes from 0x80 up do not compare as negative and get refused as control bytes.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  if (StartsWithNoCase(url, "https://")) return !HostOf(url.substr(8)).empty();
  if (StartsWithNoCase(url, "http://")) return IsLoopbackHost(HostOf(url.substr(7)));
  return false;
}

// "/" is encoded as well (as %2F), so a path must be passed segment by segment.
std::string PercentEncodePathSegment(std::string_view segment) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : segment) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

long long HttpGetCallsForTests() { return HttpGetCalls().load(); }

// A deadline of 0, the HttpLimits default, becomes 1 ms, since libcurl takes 0 as no limit.
HttpAnswer HttpGet(const std::string& url, const HttpLimits& limits, Progress* progress) {
  ++HttpGetCalls();
  HttpAnswer answer;
  if (!IsAllowedDownloadUrl(url)) {
    answer.error = "refused URL (only HTTPS, or HTTP to this machine): " + url;
    return answer;
  }
  InitCurlOnce();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
  if (!curl || !multi) {
    answer.error = "the HTTP library did not start";
    return answer;
  }
  // The URL has passed the check, so anything but HTTPS is plain HTTP to a loopback host.
  const bool loopback = !StartsWithNoCase(url, "https://");
  Sink sink{&answer.body, limits.max_bytes};
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
  // A fresh copy, never one a cache on the way kept.
  headers.reset(curl_slist_append(headers.release(), "Cache-Control: no-cache"));
  headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));

  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, loopback ? "http" : "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  // A redirect to plain HTTP fails the transfer, even when the first URL was itself a loopback
  // one.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 demands that the certificate names this host; the peer check alone covers only the chain of
  // trust.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (loopback) curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 15L);
  // A transfer that stalls (under 1 byte a second for 30 seconds) is given up before its deadline.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 30L);
  // A server that trickles passes the stall check for ever: the deadline bounds the whole request.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(limits.deadline.count(), 1)));
  // Stops early when the server announces a longer body; Collect catches one whose length was not
  // announced.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "KELTO2/2.01");

  const CURLcode rc = Perform(multi.get(), h, progress, answer.cancelled);
  // Read even after a failure, so status can be 200 with transferred false; ok() tests both.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
  if (answer.cancelled || rc != CURLE_OK) {
    answer.transferred = false;
    answer.body.clear();
    answer.timed_out = rc == CURLE_OPERATION_TIMEDOUT;
    // The order matters: after a cancel `rc` may still be CURLE_OK, and after an overflow in
    // Collect libcurl would report only a write error.
    answer.error = answer.cancelled ? "cancelled"
                   : sink.too_long  ? "the answer is longer than allowed"
                                    : curl_easy_strerror(rc);
    return answer;
  }
  answer.transferred = true;
  return answer;
}

}  // namespace kelto
