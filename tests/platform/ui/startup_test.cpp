// A program started with StartWindowProgram (as this test program's main starts it) sees Japanese dates and
// sizes where Qt asks the system's locale and Japanese font names, while the environment it hands to the
// programs it launches is the one it was started with; and a start where the system has no Japanese locale
// prints nothing. Each start is a child run of this test program, in an environment the test sets.
#include "platform/ui/startup.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFontInfo>
#include <QLocale>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/qt_text.h"
#include "tests/common/child_run.h"
#include "tests/common/run_command.h"
#include "tests/common/test_files.h"

extern char** environ;

namespace kelto {
namespace {

namespace fs = std::filesystem;
using namespace kelto::literals;

// The child's side: what the started program sees, one "key value" line each; a program it launches prints
// what it was given.
TEST(StartWindowProgramProbe, PrintsWhatTheStartedProgramSees) {
  if (!test::IsChildRun()) GTEST_SKIP() << "runs as a child of the start-up tests only";
  for (char** e = environ; *e; ++e) std::printf("env %s\n", *e);
  const QLocale system = QLocale::system();
  const QDateTime stamp(QDate(2026, 12, 18), QTime(11, 50));
  std::printf("system-date %s\n", system.toString(stamp, QLocale::ShortFormat).toUtf8().constData());
  std::printf("system-size %s\n", system.formattedDataSize(1).toUtf8().constData());
  std::printf("fixed-font %s\n", QFontInfo(FixedPitchFont(12)).family().toUtf8().constData());
  std::fflush(stdout);
  QProcess::execute(QStringLiteral("bash"),
                    {QStringLiteral("-c"), QStringLiteral("echo \"launched LC_ALL=${LC_ALL-(unset)}\"")});
}

// What one child run printed: its environment, its other lines by key, and its standard error.
struct ChildRun {
  std::vector<std::string> environment;
  std::map<std::string, std::string> lines;
  std::string errors;
  int status = -1;

  std::string Line(const std::string& key) const {
    const auto it = lines.find(key);
    return it == lines.end() ? std::string() : it->second;
  }
};

ChildRun RunProbe(const std::vector<std::string>& environment, const fs::path& folder) {
  const test::ChildOutput child = test::RunThisTestProgram("StartWindowProgramProbe.*", environment, folder);
  ChildRun run;
  run.status = child.status;
  run.errors = child.errors;
  std::istringstream out(child.out);
  for (std::string line; std::getline(out, line);) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string key = line.substr(0, space), value = line.substr(space + 1);
    if (key == "env")
      run.environment.push_back(value);
    else
      run.lines[key] = value;
  }
  return run;
}

// Whether an environment variable's "NAME=value" begins with `prefix`.
auto StartsWith(const std::string& prefix) {
  return [prefix](const std::string& variable) { return variable.rfind(prefix, 0) == 0; };
}

// A folder of compiled locales holding ja_JP.UTF-8 only; empty when the system cannot compile one.
fs::path CompileJapaneseLocale(const fs::path& folder) {
  fs::create_directories(folder);
  int status = -1;
  test::RunCommand("localedef -i ja_JP -f UTF-8 '" + (folder / "ja_JP.UTF-8").string() + "' 2>/dev/null", &status);
  return status == 0 && fs::exists(folder / "ja_JP.UTF-8") ? folder : fs::path();
}

class StartWindowProgramTest : public test::TempFolderTest {
 protected:
  StartWindowProgramTest() : TempFolderTest("kelto_window_start_") {}
};

TEST_F(StartWindowProgramTest, TheProgramShowsJapaneseAndLaunchesProgramsWithTheEnvironmentItWasGiven) {
  // Qt's own warning of a missing run-time folder is no concern here: each child gets one.
  const fs::path runtime = root_ / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  // The system's C.UTF-8 alone, for a system without the Japanese locale whatever this one has.
  const fs::path c_only = root_ / "c_only";
  fs::create_directories(c_only);
  if (fs::is_directory("/usr/lib/locale/C.utf8")) fs::copy("/usr/lib/locale/C.utf8", c_only / "C.utf8");
  const fs::path japanese = test::OnPath("localedef") ? CompileJapaneseLocale(root_ / "japanese") : fs::path();

  struct Start {
    const char* name;
    std::vector<std::string> environment;
  };
  std::vector<Start> starts = {
      {"a user's own locale and languages", {"LANG=C.UTF-8", "LANGUAGE=en_US:en", "LC_TIME=C.UTF-8"}},
      {"a user's LC_ALL", {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}},
  };
  if (fs::exists(c_only / "C.utf8"))
    starts.push_back({"a system without the Japanese locale", {"LANG=C.UTF-8", "LOCPATH=" + c_only.string()}});
  if (!japanese.empty())
    starts.push_back({"a Japanese user on a system with the Japanese locale",
                      {"LANG=ja_JP.UTF-8", "LOCPATH=" + japanese.string()}});
  else
    std::printf("localedef cannot compile ja_JP.UTF-8 here: the start with the Japanese locale is not tried\n");

  // The home folder and the sanitizer build's settings reach the children as they reach this program.
  const std::vector<std::string> common = test::ChildEnvironment(
      {"QT_QPA_PLATFORM=offscreen", "PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime.string()});

  for (Start& start : starts) {
    SCOPED_TRACE(start.name);
    start.environment.insert(start.environment.end(), common.begin(), common.end());
#if defined(__SANITIZE_ADDRESS__)
    // glibc keeps a block of each locale look-up along LOCPATH, which the leak checker would report.
    if (std::any_of(start.environment.begin(), start.environment.end(), StartsWith("LOCPATH="))) {
      const auto options =
          std::find_if(start.environment.begin(), start.environment.end(), StartsWith("ASAN_OPTIONS="));
      if (options == start.environment.end())
        start.environment.push_back("ASAN_OPTIONS=detect_leaks=0");
      else
        *options += ":detect_leaks=0";
    }
#endif
    const ChildRun run = RunProbe(start.environment, root_);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> given = start.environment, seen = run.environment;
    std::sort(given.begin(), given.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, given);
    const auto lc_all = std::find_if(given.begin(), given.end(), StartsWith("LC_ALL="));
    EXPECT_EQ(run.Line("launched"), lc_all == given.end() ? "LC_ALL=(unset)" : *lc_all);
    // The file dialog's dates and sizes.
    EXPECT_EQ(run.Line("system-date"), "2026/12/18 11:50");
    EXPECT_EQ(QString::fromStdString(run.Line("system-size")), ToQString("1 バイト"_sj));
    // Fonts go by their Japanese names.
    EXPECT_EQ(QString::fromStdString(run.Line("fixed-font")), ToQString("IPAゴシック"_sj));
    EXPECT_EQ(run.errors, "");
  }
}

}  // namespace
}  // namespace kelto
