#pragma once
// The windows that make up the program. Each window folder's ui library offers a function that registers
// its window classes in the window registry (platform/ui/window_registry.h); RegisterProgramWindows calls
// every one of them. It runs once, before the main window is created, so the main window's menu items
// know which windows exist.
namespace kelto {

class JVLink;

// `jvlink` is the program's one data control; windows that talk to it keep the reference.
void RegisterProgramWindows(JVLink& jvlink);

}  // namespace kelto
