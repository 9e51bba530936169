// Find, Replace and Find Next of the note view: the program's search
// commands over the view and the search's dialogs and messages.
#include "search/SearchCommands.h"
#include "search/win32/SearchUi.h"
#include "view/win32/VelView.h"
#include "view/win32/ViewSearchTarget.h"

void TVelView::CmFind() {
  TViewSearchTarget target(*this);
  TWinSearchUi ui(*this);
  Search.CmFind(target, ui);
}

void TVelView::CmReplace() {
  TViewSearchTarget target(*this);
  TWinSearchUi ui(*this);
  Search.CmReplace(target, ui);
}

void TVelView::CmFindNext() {
  TViewSearchTarget target(*this);
  TWinSearchUi ui(*this);
  Search.CmFindNext(target, ui);
}

bool TVelView::HasSearchString() const {
  const TUSearchString* search = Search.SearchString();
  return search && search->IsValid();
}
