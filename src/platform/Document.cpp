#include "platform/Document.h"

#include <algorithm>

TDocTemplate::TDocTemplate(const std::string& description, const std::string& filter,
                           const std::string& defaultExt)
    : DescriptionText(description), FilterText(filter), DefaultExtText(defaultExt) {}

TDocument::TDocument(TDocTemplate* docTemplate) : Template(docTemplate) {}

TDocument::~TDocument() {
  for (TView* view : ViewList) view->Document = nullptr;
}

bool TDocument::Reset() {
  Dirty = false;
  return true;
}

bool TDocument::Open(const std::string&) { return true; }

bool TDocument::Close() { return true; }

bool TDocument::Commit(bool force) { return NotifyViews(CommitRequest, force); }

bool TDocument::Revert() { return NotifyViews(RevertRequest, 0); }

bool TDocument::IsDirty() const {
  return Dirty || std::any_of(ViewList.begin(), ViewList.end(),
                              [](const TView* view) { return view->IsDirty(); });
}

bool TDocument::NotifyViews(unsigned event, std::intptr_t item) {
  bool answer = true;
  // A handler may close a view: walk a copy and skip views that have gone.
  const std::vector<TView*> views = ViewList;
  for (TView* view : views) {
    if (std::find(ViewList.begin(), ViewList.end(), view) == ViewList.end()) continue;
    if (!view->Notify(event, item)) answer = false;
  }
  return answer;
}

void TDocument::AttachView(TView* view) { ViewList.push_back(view); }

void TDocument::DetachView(TView* view) {
  ViewList.erase(std::remove(ViewList.begin(), ViewList.end(), view), ViewList.end());
}

std::string TFileDocument::FileTitle() const {
  // Both separators, and the drive colon of "C:notes.vel".
  const std::size_t start = Path.find_last_of("\\/:");
  std::string title = start == std::string::npos ? Path : Path.substr(start + 1);
  return title.empty() ? std::string("Document") : title;
}

void TFileDocument::SetDocPath(const std::string& path) { Path = path; }

TView::TView(TDocument& document) : Document(&document) { document.AttachView(this); }

TView::~TView() {
  if (Document) Document->DetachView(this);
}

bool TView::Notify(unsigned, std::intptr_t) { return true; }
