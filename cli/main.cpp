// pemra-znak: the editor's second face, for builds and CI. It makes, reads, checks and shows
// pairs with the same core as the window, so what it writes is byte for byte what the window
// writes. The arguments are CLI11's; each subcommand is a function of its own file.
#include "command_line.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // "--version" alone is answered before the command line's parser is built, which costs a
    // start more than the dynamic linker does; the same line as the parser gives.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return std::fputs("pemra-znak " PEMRA_VERSION "\n", stdout) < 0 ? 1 : 0;
    return pemra::cli::RunCommandLine(argc, argv);
}
