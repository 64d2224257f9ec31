#pragma once
// The start of every program with windows: the program, the window tests' main and the benchmarks that run
// a window. One call makes the whole start-up, so each of them runs as the program does.
#include <QApplication>
#include <memory>

namespace kelto {

// Makes StartProgram's settings (platform/base/startup.h: the allocator, the C library's locale), has Qt
// take Japanese as the system's locale without changing the environment (TakeJapaneseSystemLocale), then
// creates the application object and installs Qt's Japanese translation and default locale
// (InstallQtJapanese), both in platform/ui/translations.h. `argc` and `argv` are main's and must outlive the
// application, as QApplication's own arguments must.
std::unique_ptr<QApplication> StartWindowProgram(int& argc, char** argv);

}  // namespace kelto
