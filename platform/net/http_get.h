#pragma once
// HTTP GET of one file from the support site. The only code that talks to the network.
//
// Only HTTPS is used, except for a loopback host (127.0.0.1, [::1], localhost), which plain HTTP may reach
// (a server on the same machine, as the tests run). Redirects are followed only to HTTPS. Every request
// asks caches on the way for a fresh copy. The answer is kept in memory up to a size limit; nothing is
// written to disk here (callers save what they accept through WriteFileAtomic).
#include <cstdint>
#include <string>
#include <string_view>

namespace kelto {

struct HttpAnswer {
  bool transferred = false;  // an answer came back whole (whatever its status)
  long status = 0;           // the HTTP status of the answer; 0 without one
  std::string body;          // the answer's body as received
  std::string error;         // why there is no usable answer (refused URL, connection, transfer), for messages

  // An answer that can be used: it came back whole with status 200.
  bool ok() const { return transferred && status == 200; }
};

// True for "https://host..." and for "http://" to a loopback host; false for anything else (other
// schemes, plain HTTP to any other host, blanks or control bytes in the URL).
bool IsAllowedDownloadUrl(std::string_view url);

// The largest answer HttpGet keeps by default (256 MB); a longer one fails.
inline constexpr std::int64_t kMaxHttpAnswerBytes = std::int64_t{256} << 20;

// GETs `url`. A URL IsAllowedDownloadUrl refuses is never contacted (error set, transferred false).
// Connection and transfer failures, a body over `max_bytes` and a timeout give transferred false.
// Never throws for network trouble.
HttpAnswer HttpGet(const std::string& url, std::int64_t max_bytes = kMaxHttpAnswerBytes);

// Bytes outside the unreserved set (letters, digits, "-._~") written as %XX, for one path segment.
std::string PercentEncodePathSegment(std::string_view segment);

}  // namespace kelto
