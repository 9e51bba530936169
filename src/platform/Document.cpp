/*
 * Links documents to their views and decides which format a file name belongs to. Views register
 * themselves on construction and leave on destruction, and either side may go first. Questions
 * such as commit and revert travel from the document to its views as notifications, whose answers
 * are combined into one.
 */
#include "platform/Document.h"

#include <algorithm>
#include <cctype>

#include "sys/Path.h"

TDocTemplate::TDocTemplate(const std::string& description, const std::string& filter,
                           const std::string& defaultExt)
    : DescriptionText(description), FilterText(filter), DefaultExtText(defaultExt) {}

std::unique_ptr<TDocument> TDocTemplate::ConstructDoc() {
  return std::make_unique<TDocument>(this);
}

std::unique_ptr<TView> TDocTemplate::ConstructView(TDocument& document) const {
  return ViewFactory ? ViewFactory(document) : nullptr;
}

// The filter is a list of patterns parted by semicolons, tried against the name without its
// folder. Empty patterns are skipped, so an empty filter matches nothing.
bool TDocTemplate::Matches(const std::string& path) const {
  const std::string name = sys::NamePart(path);
  if (name.empty()) return false;
  std::size_t begin = 0;
  while (begin <= FilterText.size()) {
    std::size_t end = FilterText.find(';', begin);
    if (end == std::string::npos) end = FilterText.size();
    const std::string pattern = FilterText.substr(begin, end - begin);
    if (!pattern.empty()) {
      // For "notes" and "*.*" the first try fails for want of a dot; the second drops ".*" and
      // matches "notes" against "*".
      if (MatchesPattern(name, pattern)) return true;
      // As on Windows, "notes" has an empty extension that ".*" takes.
      if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
          name.find('.') == std::string::npos &&
          MatchesPattern(name, pattern.substr(0, pattern.size() - 2)))
        return true;
    }
    begin = end + 1;
  }
  return false;
}

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  const auto fold = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  // Iterative match with one backtrack point: the last '*' seen.
  std::size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      // Lets the last star take one more character and retries. With "aab" and "*ab", the star
      // first takes nothing and "b" fails against "a"; it then takes the first "a", and "ab"
      // matches the rest.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up; only trailing stars may be left over, as they can match nothing.
  return p == pattern.size();
}

TDocument::TDocument(TDocTemplate* docTemplate) : Template(docTemplate) {}

TDocument::~TDocument() {
  // Clears the views' pointers so that a view destroyed later does not detach from a document that
  // is gone.
  for (TView* view : ViewList) view->Document = nullptr;
}

bool TDocument::Reset() {
  Dirty = false;
  return true;
}

bool TDocument::Open(const std::string&) {
  return true;
}

bool TDocument::Close() {
  return true;
}

bool TDocument::Commit(bool force) {
  return NotifyViews(CommitRequest, force);
}

bool TDocument::Revert() {
  return NotifyViews(RevertRequest, 0);
}

// Changes still held by a view count too, so Reset alone does not make the document clean while a
// view reports some.
bool TDocument::IsDirty() const {
  return Dirty || std::any_of(ViewList.begin(), ViewList.end(),
                              [](const TView* view) { return view->IsDirty(); });
}

bool TDocument::NotifyViews(unsigned event, std::intptr_t item) {
  bool answer = true;
  // A handler may close a view: walk a copy and skip views that have gone.
  const std::vector<TView*> views = ViewList;
  // One refusal makes the answer false, but the remaining views are still told. Views attached
  // during the walk are not in the copy and miss this event.
  for (TView* view : views) {
    if (std::find(ViewList.begin(), ViewList.end(), view) == ViewList.end()) continue;
    if (!view->Notify(event, item)) answer = false;
  }
  return answer;
}

void TDocument::AttachView(TView* view) {
  ViewList.push_back(view);
}

void TDocument::DetachView(TView* view) {
  ViewList.erase(std::remove(ViewList.begin(), ViewList.end(), view), ViewList.end());
}

std::string TFileDocument::FileTitle() const {
  const std::string title = sys::NamePart(Path);
  return title.empty() ? std::string("Document") : title;
}

void TFileDocument::SetDocPath(const std::string& path) {
  Path = path;
}

TView::TView(TDocument& document) : Document(&document) {
  document.AttachView(this);
}

TView::~TView() {
  if (Document) Document->DetachView(this);
}

// True means no objection, so a view that ignores an event does not make the document's Commit or
// Revert fail.
bool TView::Notify(unsigned, std::intptr_t) {
  return true;
}
