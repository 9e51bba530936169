// Shows the wait cursor while it lives, and gives the previous one back.
#pragma once

#include <windows.h>

class TWaitCursor {
public:
  TWaitCursor() : Previous(::SetCursor(::LoadCursorA(nullptr, IDC_WAIT))) {}
  ~TWaitCursor() { ::SetCursor(Previous); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
  HCURSOR Previous;
};
