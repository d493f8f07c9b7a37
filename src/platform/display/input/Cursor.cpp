/*
 * Stores the requested kind in one variable shared by the whole program, then asks the backend for
 * the matching system cursor.
 */
#include "platform/display/input/Cursor.h"

#include "platform/backend/SystemCursor.h"

namespace platform {

namespace {

CursorKind gKind = CursorKind::Arrow;

}  // namespace

void Cursor::show(CursorKind kind) {
  gKind = kind;
  backend::showSystemCursor(kind == CursorKind::Hand ? backend::SystemCursor::Hand : backend::SystemCursor::Arrow);
}

CursorKind Cursor::current() { return gKind; }

}  // namespace platform
