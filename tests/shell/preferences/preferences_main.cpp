/*
 * Runs the linked tests with TSonarixApplication as their application type.
 */
#include "app/sonarix_application.h"
#include "support/framework/test_application.h"

int main(int argc, char** argv)
{
    return RunTestsIn<TSonarixApplication>(argc, argv);
}
