#pragma once
// A fresh store folder per test, its kind folders made, and small helpers to build JV-Data records by hand:
// a record is a buffer of its full length filled with spaces, its id at bytes 1-2, CR LF at the end, fields
// written at record positions spelled out in each test.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/store/store_test_support.h"

namespace kelto::test {

namespace fs = std::filesystem;

inline std::int64_t SizeOf(const std::string& path) {
  std::error_code ec;
  const auto n = fs::file_size(path, ec);
  return ec ? -1 : static_cast<std::int64_t>(n);
}

class TempStoreTest : public StoreFolderTest {
 protected:
  TempStoreTest() : StoreFolderTest("kelto_store4_", /*data_tree=*/true) {}
};

}  // namespace kelto::test
