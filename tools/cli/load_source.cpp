// load_source <source folder> <program folder> [--from yyyymmdd] [--track-variants] [--previous-layouts]
//             [--screen <width>x<height>]
// Loads a whole data source into the store of a program folder and says how fast (tools/developer_load.h).
// With --track-variants the track variants of every final race are built afterwards, as a setup download
// ends. With --previous-layouts the store is the one an earlier version left (tools/setup_load.h): start the
// program on it to convert it. With --screen (the size of the screen the program will open on) a program
// folder without a settings file gets the one the program's first start there would leave, with the date.
#include <iostream>
#include <string>

#include "platform/base/startup.h"
#include "store/text_helpers.h"
#include "tools/developer_load.h"

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  DeveloperLoadOptions options;
  bool usage = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--from" && i + 1 < argc) options.from = argv[++i];
    else if (arg == "--track-variants") options.track_variants = true;
    else if (arg == "--previous-layouts") options.previous_layouts = true;
    else if (arg == "--screen" && i + 1 < argc) {
      options.screen = ParseScreenSize(argv[++i]);
      if (!options.screen) usage = true;
    }
    else if (options.source.empty()) options.source = arg;
    else if (options.program.empty()) options.program = arg;
    else usage = true;
  }
  if (usage || options.source.empty() || options.program.empty() || options.from.size() != 8 ||
      StrToIntDef(options.from, 0) <= 0) {
    std::cerr << "usage: load_source <source folder> <program folder> [--from yyyymmdd] [--track-variants]"
                 " [--previous-layouts] [--screen <width>x<height>]\n";
    return 2;
  }
  return RunDeveloperLoad(options, std::cout, std::cerr);
}
