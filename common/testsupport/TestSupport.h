#pragma once
// Helpers shared by all test executables: paths of the checkout and the build,
// temporary folders, free loopback ports and waiting on the event loop.

#include <QString>
#include <functional>

namespace testsupport {

// Root of the source checkout (the folder with the top-level CMakeLists.txt).
QString source_dir();
// Folder of the built executables (veltrion, veltriond, tools).
QString bin_dir();
// Path of the built server executable.
QString veltriond_path();
// A TCP port on 127.0.0.1 that was free a moment ago.
quint16 free_port();
// Runs the Qt event loop until `done` returns true or `timeout_ms` passes.
// Returns the last value of `done`. For tests against real processes and
// sockets only; game logic is stepped through the frame driver instead.
bool wait_until(const std::function<bool()>& done, int timeout_ms = 10000);

} // namespace testsupport
