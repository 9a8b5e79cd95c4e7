/*
 * Runs the tests inside a TGuiApplication by way of RunTestsIn.
 */
#include "support/framework/test_application.h"

int main(int argc, char** argv)
{
    return RunTestsIn<TGuiApplication>(argc, argv);
}
