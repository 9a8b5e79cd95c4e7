/*
 * Hands the arguments to TSonarixMain::Run and returns its result as exit code.
 */
#include "app/sonarix_main.h"

int main(int argc, char** argv)
{
    return TSonarixMain::Run(argc, argv);
}
