/*
 * Runs the tests under a plain QCoreApplication, after moving the process into private folders.
 */
#include "support/environment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const TPrivateEnvironment environment;
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
