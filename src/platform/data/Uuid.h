#pragma once
#include <string>

namespace platform {

// A random (version 4) UUID in its text form, lower case: "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
std::string uuidV4();

}  // namespace platform
