#include "support/environment.h"
#include "support/framework/test_application.h"

#include <gtest/gtest.h>

/// The tests' own environment, except that a child run started by a test may be handed the settings of its parent,
/// so that what one process saved is what the next one loads.
int main(int argc, char** argv)
{
    const QByteArray inherited = qgetenv("SX_INHERITED_CONFIG");
    const TPrivateEnvironment environment;
    if (!inherited.isEmpty())
        qputenv("XDG_CONFIG_HOME", inherited);
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    return RunInApplication(argc, argv, MakeApplication<TGuiApplication>, [] { return RUN_ALL_TESTS(); });
}
