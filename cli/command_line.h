#pragma once

namespace pemra::cli {

// Parses the arguments, runs the subcommand and gives the exit status.
int RunCommandLine(int argc, char** argv);

}  // namespace pemra::cli
