/*
 * Hands the command line to RunEditor and returns its result as the process's exit code.
 */
#include "start_up.h"

int main(int argc, char* argv[])
{
    return pemra::RunEditor(argc, argv);
}
