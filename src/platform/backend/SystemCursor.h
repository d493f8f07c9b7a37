#pragma once
// The system's pointer shapes. Without a video subsystem (headless) there is no pointer and
// nothing changes.

namespace platform::backend {

enum class SystemCursor { Arrow, Hand };

void showSystemCursor(SystemCursor cursor);

}  // namespace platform::backend
