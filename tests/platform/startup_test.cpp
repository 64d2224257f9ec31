// The plain test programs start as the program does (tests/test_main.cpp makes the start-up call): the
// allocator keeps large blocks in its heap, and the C library takes its locale from the environment.
#include "platform/base/startup.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kelto {
namespace {

// The number of blocks the allocator holds in mappings of their own while a block of `bytes` is held.
int MappedBlocksWhileHolding(std::size_t bytes) {
#if defined(__GLIBC__)
  // Through a volatile pointer: the compiler may drop an allocation nobody uses.
  void* volatile block = std::malloc(bytes);
  const int mapped = static_cast<int>(mallinfo2().hblks);
  std::free(block);
  return mapped;
#else
  return 0;
#endif
}

TEST(StartProgramTest, BlocksUpTo32MiBComeFromTheHeapAndLargerOnesAreMapped) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "only glibc's own allocator has these settings";
#else
  const int before = static_cast<int>(mallinfo2().hblks);
  // glibc's own start maps every block from 128 KiB on, until freed mappings have raised that bound.
  EXPECT_EQ(MappedBlocksWhileHolding(30 << 20), before);
  EXPECT_EQ(MappedBlocksWhileHolding(40 << 20), before + 1);
#endif
}

TEST(StartProgramTest, TheCLibraryTakesItsLocaleFromTheEnvironment) {
  const std::string now = std::setlocale(LC_ALL, nullptr);
  const char* from_environment = std::setlocale(LC_ALL, "");
  // Where the environment names a locale the system does not have, the call fails and "C" stays.
  EXPECT_EQ(now, from_environment ? std::string(from_environment) : std::string("C"));
  std::setlocale(LC_ALL, now.c_str());
}

}  // namespace
}  // namespace kelto
