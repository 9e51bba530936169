// The document/view base: a document with a modified flag and a list of the
// views that show it, a file document with a path, and the document template
// that stands for one file format. Views are told about changes by numbered
// notifications with one integer-sized item.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TView;

// One file format as the file dialogs list it. Templates live for the whole
// run; documents refer to them without owning them.
class TDocTemplate {
public:
  TDocTemplate(const std::string& description, const std::string& filter,
               const std::string& defaultExt);
  TDocTemplate(const TDocTemplate&) = delete;
  TDocTemplate& operator=(const TDocTemplate&) = delete;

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
};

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
