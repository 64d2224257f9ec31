#pragma once
// HTTP GET of one file from the support site. The only code that talks to the network.
//
// Only HTTPS is used, except for a loopback host (127.0.0.1, [::1], localhost), which plain HTTP may reach
// (a server on the same machine, as the tests run). Redirects are followed only to HTTPS. Every request
// asks caches on the way for a fresh copy. The answer is kept in memory up to a size limit; nothing is
// written to disk here (callers save what they accept through WriteFileAtomic).
//
// A request runs on the calling thread, as all the program's work does, but never freezes it: while it
// waits it pumps the caller's Progress (platform/base/progress.h), so windows repaint and take clicks,
// and the Progress's cancel stops it. Every request has an overall deadline besides.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelto {

class Progress;

struct HttpAnswer {
  bool transferred = false;  // an answer came back whole (whatever its status)
  long status = 0;           // the HTTP status of the answer; 0 without one
  std::string body;          // the answer's body as received
  std::string error;         // why there is no usable answer (refused URL, connection, transfer), for messages
  bool timed_out = false;    // a time limit ended the request (the deadline, the connection set-up, a stall)
  bool cancelled = false;    // the caller's Progress asked it to stop

  // An answer that can be used: it came back whole with status 200.
  bool ok() const { return transferred && status == 200; }
};

// True for "https://host..." and for "http://" to a loopback host; false for anything else (other
// schemes, plain HTTP to any other host, blanks or control bytes in the URL).
bool IsAllowedDownloadUrl(std::string_view url);

// The largest answer any request keeps (256 MB).
inline constexpr std::int64_t kMaxHttpAnswerBytes = std::int64_t{256} << 20;

// What one request may take. Each caller states both, with its reason.
struct HttpLimits {
  std::int64_t max_bytes = kMaxHttpAnswerBytes;  // a longer answer fails
  std::chrono::milliseconds deadline{0};         // the whole request, from the call to the last byte
};

// How often a waiting request pumps its Progress: often enough that a window answers without a felt delay.
inline constexpr std::chrono::milliseconds kHttpPumpInterval{50};

// GETs `url` within `limits`. A URL IsAllowedDownloadUrl refuses is never contacted (error set,
// transferred false). Connection and transfer failures, a body over max_bytes, a time limit (timed_out)
// and a cancel (cancelled) give transferred false and an empty body. Never throws for network trouble.
// While it waits, `progress` (null: none) is pumped about every kHttpPumpInterval and its Cancelled() is
// honoured; its bar runs over the answer's kilobytes once the server has said how long the answer is.
// Whatever `progress` pumps must not delete it or what the request uses.
HttpAnswer HttpGet(const std::string& url, const HttpLimits& limits, Progress* progress = nullptr);

// How many times HttpGet has been called in this process, refused URLs included, so that a test can show
// that something asked nothing of the network.
long long HttpGetCallsForTests();

// Bytes outside the unreserved set (letters, digits, "-._~") written as %XX, for one path segment.
std::string PercentEncodePathSegment(std::string_view segment);

}  // namespace kelto
