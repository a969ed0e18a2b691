// pemra-znak: the editor's second face, for builds and CI. It makes, reads, checks and shows
// pairs with the same core as the window, so what it writes is byte for byte what the window
// writes. The arguments are CLI11's; each subcommand is a function of its own file.
#include "command_line.h"

int main(int argc, char** argv)
{
    return pemra::cli::RunCommandLine(argc, argv);
}
