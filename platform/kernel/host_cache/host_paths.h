// Host paths put together.
#pragma once

#include <string>

// The host path of a name in a host folder.
std::string HostChild(const std::string& dir, const std::string& name);
