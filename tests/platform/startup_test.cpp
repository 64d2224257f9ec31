// The plain test programs start as the program does (tests/test_main.cpp makes the start-up call): the
// allocator keeps large blocks in its heap, and the C library takes its locale from the environment (seen in a
// child run of this test program, in an environment the test sets).
#include "platform/base/startup.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/common/child_run.h"
#include "tests/common/test_files.h"

#include <locale.h>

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

// A folder for each test, where a child run's standard error goes.
class StartProgramTest : public test::TempFolderTest {
 protected:
  StartProgramTest() : TempFolderTest("kelto_start_") {}
};

TEST_F(StartProgramTest, BlocksUpTo32MiBComeFromTheHeapAndLargerOnesAreMapped) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "only glibc's own allocator has these settings";
#else
  const int before = static_cast<int>(mallinfo2().hblks);
  // glibc's own start maps every block from 128 KiB on, until freed mappings have raised that bound.
  EXPECT_EQ(MappedBlocksWhileHolding(30 << 20), before);
  EXPECT_EQ(MappedBlocksWhileHolding(40 << 20), before + 1);
#endif
}

// The child's side: the C library's locale as the start-up left it, on a line "locale <name>".
TEST(StartProgramProbe, PrintsTheCLibrarysLocale) {
  if (!test::IsChildRun()) GTEST_SKIP() << "runs as a child of the start-up tests only";
  std::printf("locale %s\n", std::setlocale(LC_ALL, nullptr));
  std::fflush(stdout);
}

// Whether the system has the locale, asked without changing this process's own.
bool SystemHasLocale(const char* name) {
  const locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  freelocale(locale);
  return true;
}

TEST_F(StartProgramTest, TheCLibraryTakesItsLocaleFromTheEnvironment) {
  if (!SystemHasLocale("C.UTF-8")) GTEST_SKIP() << "the system has no C.UTF-8 locale to start the child in";
  // The child's environment names its locale by LANG alone; a C library left as it starts would say "C".
  const test::ChildOutput child =
      test::RunThisTestProgram("StartProgramProbe.*", test::ChildEnvironment({"LANG=C.UTF-8"}), root_);
  ASSERT_EQ(child.status, 0) << child.errors;
  std::string locale;
  std::istringstream out(child.out);
  for (std::string line; std::getline(out, line);)
    if (line.rfind("locale ", 0) == 0) locale = line.substr(7);
  EXPECT_EQ(locale, "C.UTF-8") << child.out;
  EXPECT_EQ(child.errors, "");
}

}  // namespace
}  // namespace kelto
