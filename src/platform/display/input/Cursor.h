#pragma once
// The mouse pointer's shape. The kind asked for is remembered even without a video subsystem
// (headless), where there is no pointer to change.

namespace platform {

enum class CursorKind { Arrow, Hand };

class Cursor {
public:
  static void show(CursorKind kind);
  static CursorKind current();
};

}  // namespace platform
