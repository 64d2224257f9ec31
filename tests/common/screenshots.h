#pragma once
// Screenshots of windows under test, for a person to look at: saved as PNG files in the folder the
// environment variable KELTO_SHOTS_DIR names, else in shots/ of the build folder.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kelto::test {

inline std::string ShotsDir() {
  const char* dir = std::getenv("KELTO_SHOTS_DIR");
  if (dir && *dir) return dir;
#ifdef KELTO_BINARY_DIR
  return std::string(KELTO_BINARY_DIR) + "/shots";
#else
  return "shots";
#endif
}

// Saves `shot` as ShotsDir()/`name`; returns the file's path.
inline std::string SaveShotFile(const QPixmap& shot, const std::string& name) {
  const std::string folder = ShotsDir();
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + name;
  EXPECT_TRUE(shot.save(QString::fromStdString(path))) << path;
  return path;
}

inline std::string SaveShotFile(QWidget& widget, const std::string& name) { return SaveShotFile(widget.grab(), name); }

}  // namespace kelto::test
