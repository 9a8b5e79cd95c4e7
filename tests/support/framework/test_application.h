#pragma once

#include "qtx/application/app_startup_info.h"
#include "qtx/application/gui_application.h"

#include <functional>
#include <memory>

using TApplicationFactory = std::function<std::unique_ptr<TGuiApplication>(const TAppStartupInfo&, int&, char**)>;

template <class Application>
std::unique_ptr<TGuiApplication> MakeApplication(const TAppStartupInfo& info, int& argc, char** argv)
{
    return std::make_unique<Application>(info, argc, argv);
}

/// The product's names, as the tests' application gets them.
TAppStartupInfo MakeTestStartupInfo();

/// Brings an application up in the program's order, runs the body in place of the event loop and takes the
/// application down again. It is marked as started, so command lines are carried out and the master timer runs.
int RunInApplication(int argc, char** argv, const TApplicationFactory& create, const std::function<int()>& body);

/// The same in a private environment, with the tests as the body.
int RunTestsIn(int argc, char** argv, const TApplicationFactory& create);

/// A test executable that needs another application class defines its own main():
///     int main(int argc, char** argv) { return RunTestsIn<TMyApplication>(argc, argv); }
template <class Application>
int RunTestsIn(int argc, char** argv)
{
    return RunTestsIn(argc, argv, MakeApplication<Application>);
}
