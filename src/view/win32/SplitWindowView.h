// A split window that is the view of a document.
#pragma once

#include "platform/Document.h"
#include "view/win32/SplitWindow.h"

class TUSplitWindowView : public TSplitWindow, public TView {
public:
  TUSplitWindowView(TDocument& document, TWindow* parent);

  // Creates the window. When that fails, the user is told that there was no
  // memory for the view and the view stays unusable; the caller then drops it.
  bool CreateView();
  bool IsUsable() const { return Usable; }

  // Rebuilds what the view shows from the document.
  virtual bool Refresh() { return true; }

private:
  bool Usable = true;
};
