/*
 * Creates the split window and turns a false result and an exception alike into one message and a
 * view marked unusable.
 */
#include "view/win32/SplitWindowView.h"

#include "resources/Strings.h"
#include "resources/win32/Message.h"

TUSplitWindowView::TUSplitWindowView(TDocument& document, TWindow* parent)
    : TSplitWindow(parent), TView(document) {}

bool TUSplitWindowView::CreateView() {
  try {
    Usable = Create();
  } catch (...) {
    Usable = false;
  }
  if (!Usable) VelMessageBox(nullptr, IDS_VIEW_NO_MEMORY, TMessageKind::EnvironmentFailure);
  return Usable;
}
