// HTTP GET over the loopback server: answers, statuses, refused URLs and the size limit; SHA-256 vectors.
#include "platform/net/http_get.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/net/sha256.h"
#include "tests/common/loopback_http_server.h"

namespace kelto {
namespace {

TEST(HttpGetTest, FetchesABodyAndReportsTheStatus) {
  test::LoopbackHttpServer server;
  server.Set("/kelto/a.csv", 200, std::string("x,y\r\n\0z", 7));
  server.Set("/kelto/gone", 500, "oops");

  const HttpAnswer a = HttpGet(server.BaseUrl() + "/kelto/a.csv");
  EXPECT_TRUE(a.ok());
  EXPECT_EQ(a.body, std::string("x,y\r\n\0z", 7));

  const HttpAnswer missing = HttpGet(server.BaseUrl() + "/kelto/none");
  EXPECT_TRUE(missing.transferred);
  EXPECT_EQ(missing.status, 404);
  EXPECT_FALSE(missing.ok());

  EXPECT_EQ(HttpGet(server.BaseUrl() + "/kelto/gone").status, 500);
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST(HttpGetTest, ALongerAnswerThanAllowedFails) {
  test::LoopbackHttpServer server;
  server.Set("/big", 200, std::string(5000, 'a'));
  const HttpAnswer a = HttpGet(server.BaseUrl() + "/big", 1000);
  EXPECT_FALSE(a.transferred);
  EXPECT_TRUE(a.body.empty());
  EXPECT_TRUE(HttpGet(server.BaseUrl() + "/big", 5000).ok());
}

TEST(HttpGetTest, NothingAnsweringIsAFailureNotAThrow) {
  int port;
  {
    test::LoopbackHttpServer gone;
    port = std::stoi(gone.BaseUrl().substr(gone.BaseUrl().rfind(':') + 1));
  }
  const HttpAnswer a = HttpGet("http://127.0.0.1:" + std::to_string(port) + "/x");
  EXPECT_FALSE(a.transferred);
  EXPECT_FALSE(a.error.empty());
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
  const HttpAnswer refused = HttpGet("http://support.example/kelto/updnote.csv");
  EXPECT_FALSE(refused.transferred);
  EXPECT_NE(refused.error.find("refused"), std::string::npos);
}

TEST(HttpGetTest, PathSegmentsArePercentEncoded) {
  EXPECT_EQ(PercentEncodePathSegment("kelto201.exe"), "kelto201.exe");
  EXPECT_EQ(PercentEncodePathSegment("a b/c?%"), "a%20b%2Fc%3F%25");
}

TEST(Sha256Test, KnownVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(IsSha256Hex("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
  EXPECT_FALSE(IsSha256Hex("ba7816bf"));
  EXPECT_FALSE(IsSha256Hex(std::string(63, 'a') + "g"));
}

}  // namespace
}  // namespace kelto
