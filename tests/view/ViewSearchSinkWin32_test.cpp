#include "view/win32/ViewSearchSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/UserConfig.h"
#include "search/SearchString.h"
#include "view/win32/VelView.h"

namespace {

using Texts = std::vector<std::string>;

// Answers Yes to every question and shows nothing.
class TAgreeingPrompts : public TUSearchPromptSink {
public:
  explicit TAgreeingPrompts(std::string findText, std::string newText)
      : FindText(std::move(findText)), NewText(std::move(newText)) {}
  bool RunSearchDialog(USearchDialogXfer&) override { return false; }
  TReplaceDialogEnd RunReplaceDialog(UReplaceDialogXfer& xfer) override {
    xfer.FindText.Text = FindText;
    xfer.NewText.Text = NewText;
    xfer.Prompt = Prompt;
    return TReplaceDialogEnd::ReplaceAll;
  }
  void ShowError(unsigned id, const std::string&, bool) override { Shown.push_back(id); }
  void ShowInformation(const std::string& text) override { Counts.push_back(text); }
  TReplaceAnswer AskReplace(const std::string&, const std::string&) override {
    ++Asked;
    return TReplaceAnswer::Yes;
  }
  void ShowBusy(bool) override {}

  std::string FindText;
  std::string NewText;
  bool Prompt = false;
  int Asked = 0;
  std::vector<unsigned> Shown;
  Texts Counts;
};

// A view of a document in a top-level window of its own, and the search
// commands over it with settings of the test's own.
class ViewSearchSinkTest : public testing::Test {
protected:
  void SetUp() override {
    Frame.Attr.Style = WS_OVERLAPPEDWINDOW;
    Frame.Attr.W = 500;
    Frame.Attr.H = 400;
    ASSERT_TRUE(Frame.Create());
  }

  void TearDown() override {
    Target.reset();
    View.reset();
  }

  // A fresh document of notes titled a, b, c... and its view.
  void Open(const Texts& texts) {
    Target.reset();
    View.reset();
    DocumentHeld = std::make_unique<TVelDocument>();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      auto note = std::make_unique<TVelNote>(std::string(1, static_cast<char>('a' + i)), texts[i]);
      ASSERT_GE(Document().AddNote(note), 0);
    }
    Document().SetDirty(false);
    View = std::make_unique<TVelView>(Document(), &Frame, Search);
    View->Attr.W = 400;
    View->Attr.H = 300;
    ASSERT_TRUE(View->CreateView());
    Target = std::make_unique<TViewSearchSink>(*View);
  }

  TVelDocument& Document() { return *DocumentHeld; }
  Texts Stored() {
    View->Commit(false);
    Texts texts;
    for (unsigned i = 0; i < Document().NoteCount(); ++i)
      texts.push_back(Document().GetNote(static_cast<int>(i))->Text);
    return texts;
  }
  std::string Selection() {
    int start = 0;
    int end = 0;
    View->GetEditor().GetSelection(start, end);
    return std::to_string(View->GetCurrent()) + ":" + std::to_string(start) + "-" +
           std::to_string(end);
  }

  TWindow Frame{nullptr, "Search target test"};
  std::unique_ptr<TVelDocument> DocumentHeld;
  std::unique_ptr<TVelView> View;
  std::unique_ptr<TViewSearchSink> Target;
  TSearchConfig Config;
  TSearchCommands Search{Config};
};

TEST_F(ViewSearchSinkTest, ReplaceAllEndsTheSameWithAndWithoutQuestions) {
  // Without questions the notes are replaced in outside the editor; the
  // outcome must be what replacing in the editor makes of them.
  const struct {
    const char* Name;
    Texts Notes;
    Texts Stored;     // once the editor's changes are stored
    Texts StoredNow;  // before that
    // Replace All without asking stores the typing before it replaces.
    Texts StoredNowWithoutAsking;
    std::string Selection;
    std::string Editor;
    int Previous;  // the note to go back to; -1 for none
    int Count;
  } cases[] = {
      {"through the notes",
       {"one cat", "no", "cat cat", "last"},
       {"one [cat] [cat]", "no", "[cat] [cat]", "last"},
       {"one [cat] [cat]", "no", "cat cat", "last"},
       {"one [cat] [cat]", "no", "cat cat", "last"},
       "2:11-11",
       "[cat] [cat]",
       0,
       4},
      {"within the note it began in",
       {"one cat", "dog"},
       {"one [cat] [cat]", "dog"},
       {"one cat", "dog"},
       {"one cat cat", "dog"},
       "0:15-15",
       "one [cat] [cat]",
       -1,
       2},
  };
  for (const auto& c : cases) {
    for (const bool prompt : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (prompt ? ", asking" : ", without asking"));
      Open(c.Notes);
      View->GetEditor().SetSelection(7, 7);
      View->GetEditor().Insert(" cat", true);  // typed, not yet stored
      View->GetEditor().SetSelection(0, 0);
      TAgreeingPrompts ui("cat", "[%]");
      ui.Prompt = prompt;
      Search.CmReplace(*Target, ui);
      EXPECT_EQ(ui.Asked, prompt ? c.Count : 0);
      EXPECT_EQ(ui.Counts,
                prompt ? Texts{} : Texts{std::to_string(c.Count) + " replacements made"});
      EXPECT_EQ(Selection(), c.Selection) << "the caret after the last replacement";
      EXPECT_EQ(View->GetEditor().GetText(), c.Editor);
      EXPECT_TRUE(View->GetEditor().IsModified()) << "the note shown holds changes to store";
      Texts now;
      for (unsigned i = 0; i < Document().NoteCount(); ++i)
        now.push_back(Document().GetNote(static_cast<int>(i))->Text);
      EXPECT_EQ(now, prompt ? c.StoredNow : c.StoredNowWithoutAsking);
      EXPECT_EQ(Stored(), c.Stored);
      const TVelNote* previous = View->GetPrevious();
      EXPECT_EQ(previous ? Document().IndexOfNote(previous) : -1, c.Previous);
      EXPECT_TRUE(Document().IsDirty());
    }
  }
}

TEST_F(ViewSearchSinkTest, UndoTakesBackWhatReplacingChangedInTheEditor) {
  // Asking, each match is replaced in the editor and Undo takes back the
  // last; without asking, the note's changes come into the editor as one.
  const struct {
    const char* Name;
    Texts Notes;
    bool Prompt;
    std::string Replaced;
    int Current;
    std::string Undone;
  } cases[] = {
      {"asking", {"one cat cat"}, true, "one [cat] [cat]", 0, "one [cat] cat typed"},
      {"without asking", {"one cat cat"}, false, "one [cat] [cat]", 0, "one cat cat typed"},
      {"ending in another note", {"one cat", "a cat"}, false, "a [cat]", 1, "a cat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Notes);
    TEdit64& editor = View->GetEditor();
    const int end = editor.GetTextLength();
    editor.SetSelection(end, end);
    editor.Insert(" typed", true);
    editor.SetSelection(0, 0);
    TAgreeingPrompts ui("cat", "[%]");
    ui.Prompt = c.Prompt;
    Search.CmReplace(*Target, ui);
    ASSERT_EQ(View->GetCurrent(), c.Current);
    const std::string typed = c.Current == 0 ? " typed" : "";
    EXPECT_EQ(editor.GetText(), c.Replaced + typed);
    EXPECT_TRUE(editor.CanUndo());
    editor.Undo();
    EXPECT_EQ(editor.GetText(), c.Undone);
    editor.Undo();  // an edit control's Undo undoes itself
    EXPECT_EQ(editor.GetText(), c.Replaced + typed);
  }
}

TEST_F(ViewSearchSinkTest, AReplacementMayPassTheTypingLimitButNotTheNote) {
  // Lines, which the edit control lays out far faster than one long word.
  std::string lines;
  while (lines.size() < 63990) lines += std::string(62, 'x') + "\r\n";
  lines.resize(63990);
  Open({lines + " cat"});
  Search.SetSearchString(std::make_unique<TUSimpleSearchString>("cat"));
  ASSERT_TRUE(Search.FindNext(*Target));
  const std::string longer(20, 'd');
  EXPECT_TRUE(Target->ReplaceSelection(longer));
  EXPECT_EQ(View->GetEditor().GetText(), lines + " " + longer);
  EXPECT_EQ(View->GetEditor().GetTextLimit(), TEdit64::MaxTypedChars)
      << "typing is held back again";

  View->GetEditor().SetSelection(0, 1);
  EXPECT_FALSE(Target->ReplaceSelection(std::string(TVelNote::MaxText, 'y')));
  EXPECT_EQ(View->GetEditor().GetTextLength(), 64011) << "refused whole";
}

TEST_F(ViewSearchSinkTest, AReadOnlyDocumentTakesNoReplacement) {
  Open({"cat", "cat"});
  Document().SetReadOnly(true);
  View->GetEditor().SetSelection(0, 3);
  EXPECT_FALSE(Target->ReplaceSelection("dog"));
  ASSERT_TRUE(Target->MakeCurrent(1));
  Target->SetSelection(0, 3);
  EXPECT_FALSE(Target->ReplaceSelection("dog"));
  TUSimpleSearchString cat("cat");
  TReplaceRequest request;
  request.Search = &cat;
  request.ReplaceText = "dog";
  request.Note = 0;
  EXPECT_EQ(Target->ReplaceAll(request).Count, 0u);
  EXPECT_EQ(Stored(), (Texts{"cat", "cat"}));
  EXPECT_FALSE(Document().IsDirty());
}

}  // namespace
