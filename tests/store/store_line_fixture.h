#pragma once
// Helpers for store tests that build stored lines and files by hand: varied text so a field read at a
// wrong place cannot pass, field placement by 1-based position, and a fresh data folder per test.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "tests/store/store_test_support.h"

namespace kelto::testing_support {

using test::At;
using test::ExpectLayouts;
using test::Put;
using test::WriteAll;

// Letters and digits that differ from place to place (no spaces, so trimming leaves them whole).
inline std::string VariedText(std::size_t n, unsigned seed) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string s(n, ' ');
  unsigned x = seed * 2654435761u + 12345u;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = kChars[(x >> 16) % 62];
  }
  return s;
}

// Records of a kind with varied text between the id and the CR LF, for ExpectLayouts.
inline std::function<std::string(std::string_view, int)> VariedRecords(unsigned seed) {
  return [seed](std::string_view kind, int length) {
    return std::string(kind) + VariedText(static_cast<std::size_t>(length - 4), seed) + "\r\n";
  };
}

// A stored line of `length` bytes: varied text, then CR LF.
inline std::string VariedLine(int length, unsigned seed) {
  return VariedText(static_cast<std::size_t>(length - 2), seed) + "\r\n";
}

inline std::string Concat(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l;
  return all;
}

inline std::string ReadWhole(const std::string& path) { return ReadFileIfExists(path).value_or(std::string()); }

// ---- runner and race lines built by position ------------------------------------------------------------

struct Runner {
  std::string data_kubun = "1";
  std::string race = "11";
  std::string umaban = "01";
  std::string bamei = "HORSE";
  std::string jyo = "05";
  std::string month_day = "0521";
};

// A 566-byte runner line of 2023: varied text with DataKubun (1), Year (10), MonthDay (14), JyoCD (18),
// RaceNum (24), Umaban (27) and Bamei (39, 36 characters) in place.
inline std::string SeLine(const Runner& r, unsigned seed) {
  std::string l = VariedLine(566, seed);
  Put(l, 1, r.data_kubun);
  Put(l, 10, "2023");
  Put(l, 14, r.month_day);
  Put(l, 18, r.jyo);
  Put(l, 24, r.race);
  Put(l, 27, r.umaban);
  std::string name = r.bamei;
  name.resize(36, ' ');
  Put(l, 39, name);
  return l;
}

struct Race {
  std::string data_kubun = "2";
  std::string race = "11";
  std::string track_cd = "11";
  std::string hasso_time = "1500";
  std::string jyo = "05";
  std::string month_day = "0521";
};

// A 1270-byte race line of 2023: varied text with DataKubun (1), Year (10), MonthDay (14), JyoCD (18),
// RaceNum (24), TrackCD (704) and HassoTime (872) in place, weather and goings (886-888) all "1".
inline std::string RaLine(const Race& r, unsigned seed) {
  std::string l = VariedLine(1270, seed);
  Put(l, 1, r.data_kubun);
  Put(l, 10, "2023");
  Put(l, 14, r.month_day);
  Put(l, 18, r.jyo);
  Put(l, 24, r.race);
  Put(l, 704, r.track_cd);
  Put(l, 872, r.hasso_time);
  Put(l, 886, "111");
  return l;
}

// A fresh program folder per test, below the temporary root so that AllFiles names it too.
class TempStoreTest : public test::StoreFolderTest {
 protected:
  TempStoreTest() : StoreFolderTest("kelto_s5_", /*data_tree=*/false) {}
  std::string AppFolder() const override { return (root_ / "app").string(); }
};

}  // namespace kelto::testing_support
