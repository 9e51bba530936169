/*
 * Checks the step between the stored search options and the two dialogs, without opening a window.
 * Options and histories are turned into dialog data, the data is changed as a user would change
 * it, and confirming writes it back to the config and returns the search string. An empty find
 * text returns null and leaves the config as it was, so the result has to be tested before use.
 */
#include "search/SearchDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/SearchRegex.h"

namespace {

using Items = std::vector<std::string>;

TEST(SearchDialogs, DefaultFindText) {
  TUSimpleSearchString current("dog");
  const struct {
    std::string Selection;
    const TUSearchString* Current;
    std::string Expected;
  } cases[] = {
      {"cat", &current, "cat"}, {"line one\r\nline two", &current, "line one"},
      {"", &current, "dog"},    {"\r\nnext", &current, "dog"},
      {"", nullptr, ""},        {"a\nb", nullptr, "a\nb"},  // only a carriage return cuts
  };
  // The first line of the selection wins. If it is empty, as in "\r\nnext", the current pattern is
  // used, or an empty text when there is none.
  for (const auto& c : cases)
    EXPECT_EQ(DefaultFindText(c.Selection, c.Current), c.Expected) << c.Selection;
}

TEST(SearchDialogs, OpenWithTheHistoriesAndOptions) {
  TSearchConfig config;
  config.FindHistory.Add("old");
  config.FindHistory.Add("new");
  config.ReplaceHistory.Add("with");
  // An empty replacement is a real entry, since it means removing the match, and it is listed like
  // the others.
  config.ReplaceHistory.Add("");

  const USearchDialogXfer defaults = MakeSearchDialogXfer(config, "cat");
  // The lists show the newest entry first, the reverse of the order of adding.
  EXPECT_EQ(defaults.FindText.Items, (Items{"new", "old"}));
  EXPECT_EQ(defaults.FindText.Text, "cat");
  EXPECT_FALSE(defaults.CaseSensitive);
  EXPECT_FALSE(defaults.WholeWords);
  EXPECT_FALSE(defaults.RegularExpression);
  EXPECT_TRUE(defaults.Forward);
  EXPECT_FALSE(defaults.Backward);
  EXPECT_TRUE(defaults.AllNotes);

  // The config stores the opposite of the check box: IgnoreCase off shows as CaseSensitive on.
  config.IgnoreCase = false;
  config.WholeWords = true;
  config.Forward = false;
  config.AllNotes = false;
  config.PromptOnReplace = false;
  const UReplaceDialogXfer replace = MakeReplaceDialogXfer(config, "");
  EXPECT_EQ(replace.FindText.Items, (Items{"new", "old"}));
  EXPECT_EQ(replace.NewText.Items, (Items{"", "with"}));
  EXPECT_EQ(replace.NewText.Text, "");
  EXPECT_TRUE(replace.CaseSensitive);
  EXPECT_TRUE(replace.WholeWords);
  EXPECT_FALSE(replace.Forward);
  EXPECT_TRUE(replace.Backward);
  EXPECT_FALSE(replace.AllNotes);
  EXPECT_FALSE(replace.Prompt);

  // A regular expression always goes forwards.
  config.RegularExpression = true;
  // config.Forward is still false from above, so the forward direction comes from the regular
  // expression alone.
  const USearchDialogXfer regex = MakeSearchDialogXfer(config, "");
  EXPECT_TRUE(regex.RegularExpression);
  EXPECT_TRUE(regex.Forward);
  EXPECT_FALSE(regex.Backward);
}

TEST(SearchDialogs, RegularExpressionBoxTakesBackwardAway) {
  EXPECT_TRUE(PlainOptionsEnabled(false));
  EXPECT_FALSE(PlainOptionsEnabled(true));
  bool forward = false;
  bool backward = true;
  RegularExpressionChecked(true, forward, backward);
  EXPECT_TRUE(forward);
  EXPECT_FALSE(backward);
  forward = false;
  backward = true;
  // Clearing the box leaves the direction as it is; it does not force either one.
  RegularExpressionChecked(false, forward, backward);
  EXPECT_FALSE(forward);
  EXPECT_TRUE(backward);
}

TEST(SearchDialogs, ConfirmStoresOptionsAndBuildsTheSearchString) {
  const struct {
    const char* Name;
    bool CaseSensitive, WholeWords, RegularExpression, Forward, AllNotes;
    // What is stored.
    bool IgnoreCase, StoredWholeWords, StoredForward;
    unsigned Flags;
  } cases[] = {
      {"defaults", false, false, false, true, true, true, false, true, SearchIgnoreCase},
      {"case, words, backward", true, true, false, false, false, false, true, false,
       SearchWholeWords | SearchBackward},
      {"regular expression overrides", false, true, true, false, true, false, false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TSearchConfig config;
    USearchDialogXfer xfer = MakeSearchDialogXfer(config, "c.t");
    xfer.CaseSensitive = c.CaseSensitive;
    xfer.WholeWords = c.WholeWords;
    xfer.RegularExpression = c.RegularExpression;
    xfer.Forward = c.Forward;
    xfer.Backward = !c.Forward;
    xfer.AllNotes = c.AllNotes;
    const auto search = ConfirmSearchDialog(xfer, config);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->Pattern(), "c.t");
    // The pattern "c.t" is valid both ways, so only the type shows which kind of search was built.
    EXPECT_EQ(dynamic_cast<const TURegexSearchString*>(search.get()) != nullptr,
              c.RegularExpression);
    EXPECT_EQ(config.RegularExpression, c.RegularExpression);
    // In the last case the user asks for whole words, backward and ignored case. A regular
    // expression overrides all three: they are stored as off, off and case-sensitive, and the
    // flags come to 0.
    EXPECT_EQ(config.IgnoreCase, c.IgnoreCase);
    EXPECT_EQ(config.WholeWords, c.StoredWholeWords);
    EXPECT_EQ(config.Forward, c.StoredForward);
    EXPECT_EQ(config.AllNotes, c.AllNotes);
    EXPECT_EQ(SearchFlags(config), c.Flags);
    ASSERT_EQ(config.FindHistory.Count(), 1);
    EXPECT_EQ(config.FindHistory.At(0), "c.t");
  }
}

TEST(SearchDialogs, ConfirmKeepsTheHistoriesInOrder) {
  TSearchConfig config;
  // Confirming "one" again moves it to the front instead of listing it twice, so the find list
  // ends as one, two. The replacements "new", "" and "new" likewise end as new, "".
  for (const char* text : {"one", "two", "one"}) {
    UReplaceDialogXfer xfer = MakeReplaceDialogXfer(config, text);
    xfer.NewText.Text = std::string(text) == "two" ? "" : "new";
    xfer.Prompt = false;
    ASSERT_NE(ConfirmReplaceDialog(xfer, config), nullptr);
  }
  EXPECT_EQ(MakeSearchDialogXfer(config, "").FindText.Items, (Items{"one", "two"}));
  EXPECT_EQ(MakeReplaceDialogXfer(config, "").NewText.Items, (Items{"new", ""}));
  EXPECT_EQ(config.ReplaceText, "new");
  EXPECT_FALSE(config.PromptOnReplace);

  // Twelve new texts on top of the two already there exceed the limit of ten, so the oldest drop
  // out and "text 11" stands first.
  for (int i = 0; i < 12; ++i) {
    USearchDialogXfer xfer = MakeSearchDialogXfer(config, "text " + std::to_string(i));
    ConfirmSearchDialog(xfer, config);
  }
  EXPECT_EQ(config.FindHistory.Count(), 10);
  EXPECT_EQ(config.FindHistory.At(0), "text 11");
}

TEST(SearchDialogs, AnEmptyFindTextChangesNothing) {
  TSearchConfig config;
  USearchDialogXfer search = MakeSearchDialogXfer(config, "");
  // Set in the dialog data alone; the config must not take it over when there is nothing to search
  // for.
  search.RegularExpression = true;
  EXPECT_EQ(ConfirmSearchDialog(search, config), nullptr);
  EXPECT_FALSE(config.RegularExpression);
  EXPECT_EQ(config.FindHistory.Count(), 0);

  config.ReplaceText = "kept";
  UReplaceDialogXfer replace = MakeReplaceDialogXfer(config, "");
  replace.NewText.Text = "other";
  replace.Prompt = false;
  // The empty find text also discards the other fields: the new text, its history and the changed
  // prompt option all stay out of the config.
  EXPECT_EQ(ConfirmReplaceDialog(replace, config), nullptr);
  EXPECT_EQ(config.ReplaceHistory.Count(), 0);
  EXPECT_EQ(config.ReplaceText, "kept");
  EXPECT_TRUE(config.PromptOnReplace);
}

}  // namespace
