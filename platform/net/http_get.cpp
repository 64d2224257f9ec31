#include "platform/net/http_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "platform/text/cp932.h"

namespace kelto {

namespace {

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

}  // namespace

bool IsAllowedDownloadUrl(std::string_view url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  if (StartsWithNoCase(url, "https://")) return !HostOf(url.substr(8)).empty();
  if (StartsWithNoCase(url, "http://")) return IsLoopbackHost(HostOf(url.substr(7)));
  return false;
}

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

HttpAnswer HttpGet(const std::string& url, std::int64_t max_bytes) {
  HttpAnswer answer;
  if (!IsAllowedDownloadUrl(url)) {
    answer.error = "refused URL (only HTTPS, or HTTP to this machine): " + url;
    return answer;
  }
  InitCurlOnce();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    answer.error = "the HTTP library did not start";
    return answer;
  }
  const bool loopback = !StartsWithNoCase(url, "https://");
  Sink sink{&answer.body, max_bytes};
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
  // A fresh copy, never one a cache on the way kept.
  headers.reset(curl_slist_append(headers.release(), "Cache-Control: no-cache"));
  headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));

  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, loopback ? "http" : "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (loopback) curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 15L);
  // A transfer that stalls (under 1 byte a second for 30 seconds) is given up.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 30L);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "KELTO2/2.01");

  const CURLcode rc = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
  if (rc != CURLE_OK) {
    answer.transferred = false;
    answer.body.clear();
    answer.error = sink.too_long ? "the answer is longer than allowed" : curl_easy_strerror(rc);
    return answer;
  }
  answer.transferred = true;
  return answer;
}

}  // namespace kelto
