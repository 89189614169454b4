#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Runs `arguments[0]` (a path, or a name on PATH) with its arguments, without a shell, and waits
// for it; returns its exit code, or -1 when it could not start or was killed.
int runProgram(const std::vector<std::string>& arguments);

// The project's scripts/ folder.
std::string scriptPath(const std::string& name);

} // namespace testsupport
