#pragma once
// The start of every program of the project. The program, every test program and every benchmark make one
// start-up call before anything else, so tests and benchmarks run the code as the program runs it: this one
// where no window is shown, StartWindowProgram (platform/ui/startup.h), which makes this one first, where
// windows are.
namespace kelto {

// Sets, for the whole process:
// - the allocator: freed memory is kept for the next allocations instead of being given back to the system
//   at once, and large blocks come from that kept memory (the sizes and why are beside the settings);
//   nothing where the C library has no such settings;
// - the C library's locale: every category from the environment, as Qt's application object takes them in
//   the program. The program never formats or reads a number or date through them.
// No environment variable changes.
void StartProgram();

}  // namespace kelto
