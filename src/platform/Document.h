// The document/view base: a document with a modified flag and a list of the
// views that show it, a file document with a path, and the document template
// that stands for one file format. Views are told about changes by numbered
// notifications with one integer-sized item.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDocument;
class TView;

// One file format as the file dialogs list it. Templates live for the whole
// run; documents refer to them without owning them. A template makes the
// documents of its format and, through the view factory the program
// installs, the view that shows each of them.
class TDocTemplate {
public:
  // Makes the one view of a document; null when it cannot be made.
  using TViewFactory = std::function<std::unique_ptr<TView>(TDocument&)>;

  TDocTemplate(const std::string& description, const std::string& filter,
               const std::string& defaultExt);
  virtual ~TDocTemplate() = default;
  TDocTemplate(const TDocTemplate&) = delete;
  TDocTemplate& operator=(const TDocTemplate&) = delete;

  // A new, empty document of this format; a plain TDocument unless the
  // template is made for a document class (TDocTemplateT).
  virtual std::unique_ptr<TDocument> ConstructDoc();
  // Null when no factory is installed or it made none.
  std::unique_ptr<TView> ConstructView(TDocument& document) const;
  void SetViewFactory(TViewFactory factory) { ViewFactory = std::move(factory); }

  // Whether the file name (with or without a directory) matches the filter:
  // patterns with '*' and '?' separated by ';', letter case ignored as the
  // Windows file system does, "*.*" also matching names without a dot.
  bool Matches(const std::string& path) const;

  // The last-selected mark: the format the open dialog offers first.
  bool IsSelected() const { return Selected; }
  void SetSelected(bool selected) { Selected = selected; }

  // Where the file dialogs start for this format; follows the last file chosen with it.
  const std::string& Directory() const { return DirectoryPath; }
  void SetDirectory(const std::string& directory) { DirectoryPath = directory; }

  const std::string& Description() const { return DescriptionText; }
  const std::string& Filter() const { return FilterText; }
  // Without the dot; empty when the format suggests none.
  const std::string& DefaultExt() const { return DefaultExtText; }

  // A hidden template is left out of the file dialogs.
  bool IsHidden() const { return Hidden; }
  void SetHidden(bool hidden) { Hidden = hidden; }

private:
  std::string DescriptionText;
  std::string FilterText;
  std::string DefaultExtText;
  bool Hidden = false;
  bool Selected = false;
  std::string DirectoryPath;
  TViewFactory ViewFactory;
};

// Whether `name` matches one wildcard pattern ('*' any run, '?' one
// character), letter case ignored.
bool MatchesPattern(const std::string& name, const std::string& pattern);

class TDocument {
public:
  // Notifications the base itself sends; applications number theirs from 100.
  enum TNotification : unsigned {
    CommitRequest = 5,  // item: force flag; views store pending edits now
    RevertRequest = 6,  // item: 0; views drop pending edits and reload
  };

  explicit TDocument(TDocTemplate* docTemplate = nullptr);
  // Views still attached are left without a document, not deleted.
  virtual ~TDocument();
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;

  // Prepares a new or freshly created document for use.
  virtual bool Reset();
  // Empty path: a new document.
  virtual bool Open(const std::string& path);
  virtual bool Close();
  // Asks the views to store their pending edits; false when one of them fails.
  virtual bool Commit(bool force);
  // Asks the views to throw away their pending edits.
  bool Revert();

  // Modified: the document's own flag, or any view holding unsaved edits.
  bool IsDirty() const;
  void SetDirty(bool dirty) { Dirty = dirty; }

  TDocTemplate* GetTemplate() const { return Template; }
  void SetTemplate(TDocTemplate* docTemplate) { Template = docTemplate; }

  const std::vector<TView*>& Views() const { return ViewList; }
  // Every view hears the event; false when any handler answered false.
  bool NotifyViews(unsigned event, std::intptr_t item);

private:
  friend class TView;
  void AttachView(TView* view);
  void DetachView(TView* view);

  TDocTemplate* Template;
  std::vector<TView*> ViewList;  // not owned
  bool Dirty = false;
};

class TFileDocument : public TDocument {
public:
  explicit TFileDocument(TDocTemplate* docTemplate = nullptr) : TDocument(docTemplate) {}

  // Empty for a document that has never been saved.
  const std::string& DocPath() const { return Path; }
  // The file-name part of the path, or "Document" without one.
  std::string FileTitle() const;
  // Every change of path goes through here, so that derived documents can
  // clean up what belonged to the old name. Empty: no path.
  virtual void SetDocPath(const std::string& path);

private:
  std::string Path;
};

// Something that shows a document. It attaches itself on construction and
// detaches on destruction; the document never deletes it.
class TView {
public:
  explicit TView(TDocument& document);
  virtual ~TView();
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  // Null once the document has gone.
  TDocument* GetDocument() const { return Document; }

  // Answers false when the event asked for something that failed.
  virtual bool Notify(unsigned event, std::intptr_t item);
  // True while the view holds edits not yet stored in the document.
  virtual bool IsDirty() const { return false; }

private:
  friend class TDocument;
  TDocument* Document;
};

// The template of one document class.
template <class D>
class TDocTemplateT : public TDocTemplate {
public:
  using TDocTemplate::TDocTemplate;
  std::unique_ptr<TDocument> ConstructDoc() override { return std::make_unique<D>(this); }
};
