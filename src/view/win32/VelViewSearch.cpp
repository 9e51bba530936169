// Find, Replace and Find Next of the note view: the program's search
// commands over the view and the search's dialogs and messages.
#include "search/SearchCommands.h"
#include "search/win32/SearchPromptSink.h"
#include "view/win32/VelView.h"
#include "view/win32/ViewSearchSink.h"

void TVelView::CmFind() {
  TViewSearchSink view(*this);
  TWinSearchPromptSink prompts(*this);
  Search.CmFind(view, prompts);
}

void TVelView::CmReplace() {
  TViewSearchSink view(*this);
  TWinSearchPromptSink prompts(*this);
  Search.CmReplace(view, prompts);
}

void TVelView::CmFindNext() {
  TViewSearchSink view(*this);
  TWinSearchPromptSink prompts(*this);
  Search.CmFindNext(view, prompts);
}

bool TVelView::HasSearchString() const {
  const TUSearchString* search = Search.SearchString();
  return search && search->IsValid();
}
