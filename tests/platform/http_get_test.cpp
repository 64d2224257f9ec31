// HTTP GET over the loopback server: answers, statuses, refused URLs, the size limit, the deadline against a
// server that trickles or stalls, the pump while waiting and a cancel; SHA-256 vectors.
#include "platform/net/http_get.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/base/progress.h"
#include "platform/net/sha256.h"
#include "tests/common/loopback_http_server.h"

namespace kelto {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Limits for answers the loopback server gives at once.
constexpr HttpLimits kPrompt{kMaxHttpAnswerBytes, 20s};

// The deadline stays at the 20 s of kPrompt, so in a test using this the size limit is what
// decides the outcome.
HttpLimits Limit(std::int64_t max_bytes) { return HttpLimits{max_bytes, 20s}; }

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

TEST(HttpGetTest, FetchesABodyAndReportsTheStatus) {
  test::LoopbackHttpServer server;
  // The length is given because the body holds a NUL: built from the literal alone, the string
  // would end after "x,y\r\n", 5 bytes instead of 7, and the test would miss a body cut at the
  // NUL.
  server.Set("/kelto/a.csv", 200, std::string("x,y\r\n\0z", 7));
  server.Set("/kelto/gone", 500, "oops");

  const HttpAnswer a = HttpGet(server.BaseUrl() + "/kelto/a.csv", kPrompt);
  EXPECT_TRUE(a.ok());
  EXPECT_EQ(a.body, std::string("x,y\r\n\0z", 7));

  const HttpAnswer missing = HttpGet(server.BaseUrl() + "/kelto/none", kPrompt);
  // An error status is still a completed transfer: transferred says an answer arrived, while ok()
  // also depends on the status.
  EXPECT_TRUE(missing.transferred);
  EXPECT_EQ(missing.status, 404);
  EXPECT_FALSE(missing.ok());

  EXPECT_EQ(HttpGet(server.BaseUrl() + "/kelto/gone", kPrompt).status, 500);
  // One request for each of the three calls, the 404 included, so no answer was fetched twice.
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST(HttpGetTest, ALongerAnswerThanAllowedFails) {
  test::LoopbackHttpServer server;
  server.Set("/big", 200, std::string(5000, 'a'));
  const HttpAnswer a = HttpGet(server.BaseUrl() + "/big", Limit(1000));
  EXPECT_FALSE(a.transferred);
  // A body over the limit is dropped whole; the caller never gets the first 1000 bytes as if they
  // were the file.
  EXPECT_TRUE(a.body.empty());
  // The limit is inclusive: 5000 bytes pass a limit of 5000.
  EXPECT_TRUE(HttpGet(server.BaseUrl() + "/big", Limit(5000)).ok());
}

TEST(HttpGetTest, NothingAnsweringIsAFailureNotAThrow) {
  int port;
  {
    // The server lives only in this block, so its port was real a moment ago but has no listener
    // when the request is made.
    test::LoopbackHttpServer gone;
    // Searching from the end finds the colon before the port, not the one after "http".
    port = std::stoi(gone.BaseUrl().substr(gone.BaseUrl().rfind(':') + 1));
  }
  const HttpAnswer a = HttpGet("http://127.0.0.1:" + std::to_string(port) + "/x", kPrompt);
  EXPECT_FALSE(a.transferred);
  EXPECT_FALSE(a.error.empty());
}

TEST(HttpGetTest, TheDeadlineEndsAServerThatTricklesOrStallsAndThePumpRunsMeanwhile) {
  test::LoopbackHttpServer server;
  // The whole body would take 2000 * 250 ms = 500 s, far past the 1.5 s deadline.
  server.SetTrickle("/slow", std::string(2000, 'a'), 250ms);  // 4 bytes a second: no stall check catches it
  server.SetStall("/silent");
  for (const char* path : {"/slow", "/silent"}) {
    SCOPED_TRACE(path);
    SilentProgress progress;
    const auto start = Clock::now();
    const HttpAnswer a = HttpGet(server.BaseUrl() + path, HttpLimits{kMaxHttpAnswerBytes, 1500ms}, &progress);
    const double seconds = SecondsSince(start);
    EXPECT_FALSE(a.transferred);
    EXPECT_TRUE(a.timed_out);
    EXPECT_FALSE(a.cancelled);
    EXPECT_TRUE(a.body.empty());
    // The lower bound, just under the 1.5 s deadline, rules out an early failure for another
    // reason; the upper one leaves room for a busy machine.
    EXPECT_GE(seconds, 1.4);
    EXPECT_LT(seconds, 6.0);
    // 1500 ms at 50 ms a pump is about 30 pumps, so 5 holds even on a slow machine.
    EXPECT_GE(progress.PumpCount(), 5);  // about every 50 ms while it waited
  }
}

// Cancels at its fifth pump, as a wait window's cancel button would.
class CancelAtFifthPump : public SilentProgress {
 public:
  void Pump() override {
    // The base call comes first so that PumpCount() already includes this pump when it is
    // compared.
    SilentProgress::Pump();
    if (PumpCount() == 5) Cancel();
  }
};

TEST(HttpGetTest, ACancelStopsTheRequestAtOnce) {
  test::LoopbackHttpServer server;
  server.SetStall("/silent");
  server.SetTrickle("/slow", std::string(2000, 'a'), 250ms);
  for (const char* path : {"/silent", "/slow"}) {
    SCOPED_TRACE(path);
    CancelAtFifthPump progress;
    const auto start = Clock::now();
    // With a deadline of 60 s, an end within 3 s can only come from the cancel.
    const HttpAnswer a = HttpGet(server.BaseUrl() + path, HttpLimits{kMaxHttpAnswerBytes, 60s}, &progress);
    EXPECT_LT(SecondsSince(start), 3.0);
    EXPECT_FALSE(a.transferred);
    EXPECT_TRUE(a.cancelled);
    EXPECT_FALSE(a.timed_out);
    // Exactly 5: once cancelled, the request must not pump again.
    EXPECT_EQ(progress.PumpCount(), 5);
  }
}

TEST(HttpGetTest, OnlyHttpsOrPlainHttpToThisMachine) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://support.example/kelto/updnote.csv", true},
      {"HTTPS://support.example:8443/kelto/", true},
      {"http://127.0.0.1:8080/kelto/updnote.csv", true},
      {"http://localhost/kelto/", true},
      {"http://[::1]:81/x", true},
      {"http://support.example/kelto/updnote.csv", false},
      {"http://127.0.0.1.evil.example/x", false},
      {"http://127.0.0.1@evil.example/x", false},
      {"http://127.0.0.1:80x/", false},
      {"ftp://127.0.0.1/x", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https://a.example/x y", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAllowedDownloadUrl(c.url), c.allowed) << c.url;
  // HttpGet applies the rule itself, so a caller that skips IsAllowedDownloadUrl is refused too.
  const HttpAnswer refused = HttpGet("http://support.example/kelto/updnote.csv", kPrompt);
  EXPECT_FALSE(refused.transferred);
  EXPECT_NE(refused.error.find("refused"), std::string::npos);
}

TEST(HttpGetTest, PathSegmentsArePercentEncoded) {
  EXPECT_EQ(PercentEncodePathSegment("kelto201.exe"), "kelto201.exe");
  // The slash is encoded as well, so a name stays one segment, and "%" becomes "%25" so that
  // decoding gives the same name back.
  EXPECT_EQ(PercentEncodePathSegment("a b/c?%"), "a%20b%2Fc%3F%25");
}

TEST(Sha256Test, KnownVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(IsSha256Hex("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
  EXPECT_FALSE(IsSha256Hex("ba7816bf"));
  // 64 characters long, so only the "g" can make it fail; the case above fails on its length.
  EXPECT_FALSE(IsSha256Hex(std::string(63, 'a') + "g"));
}

}  // namespace
}  // namespace kelto
