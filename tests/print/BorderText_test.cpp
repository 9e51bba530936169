/*
 * Checks the two steps that turn a header or footer setting into printable text. SplitBorderText
 * first cuts the setting into left, centre and right parts at &l, &c and &r, leaving other codes
 * in place. ExpandBorderText then replaces the codes in one part with the page number and the
 * document's fields. Both are driven by tables of cases.
 */
#include "print/BorderText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  const char* Setting;
  const char* Left;
  const char* Centre;
  const char* Right;
};

struct ExpandCase {
  const char* Part;
  int Page;
  const char* Text;
};

}  // namespace

TEST(BorderTextTest, SplitFindsTheLeftCentreAndRightParts) {
  // Without &l the left part is whatever stands before &c, or before &r when there is no &c, which
  // is why &rR&cC has &rR on the left. With &l, text in front of it is lost. The centre ends only
  // at &r, so a later &l stays inside it.
  const std::vector<SplitCase> cases = {
      {"&c&f", "", "&f", ""},
      {"&c&p", "", "&p", ""},
      {"&lLeft&cMiddle&rRight", "Left", "Middle", "Right"},
      {"plain", "plain", "", ""},
      {"", "", "", ""},
      {"dropped&lkept", "kept", "", ""},
      {"&rR&lL", "L", "", "R&lL"},  // a left part ending before it starts runs to the end
      {"&rR&cC", "&rR", "C", "R&cC"},
      {"a&rb", "a", "", "b"},
      {"&ca&lb", "b", "a&lb", ""},
      {"&c", "", "", ""},
      {"&l&c&r", "", "", ""},
      {"&c&c&r&r", "", "&c", "&r"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.Setting);
    const TBorderParts parts = SplitBorderText(c.Setting);
    EXPECT_EQ(parts.Left, c.Left);
    EXPECT_EQ(parts.Centre, c.Centre);
    EXPECT_EQ(parts.Right, c.Right);
  }
}

TEST(BorderTextTest, ExpandReplacesTheCodes) {
  TBorderFields fields;
  fields.ShortDate = "24/12/2026";
  fields.LongDate = "Thursday, 24 December 2026";
  fields.Time = "07:48";
  fields.Title = "notes.vel";
  fields.Path = "C:\\docs\\notes.vel";
  fields.DocTitle = "My notes";
  // A doubled & gives one, an unknown code keeps its letter, and a single & at the end disappears.
  const std::vector<ExpandCase> cases = {
      {"&f", 1, "notes.vel"},
      {"Page &p", 12, "Page 12"},
      {"&d &D &t", 1, "24/12/2026 Thursday, 24 December 2026 07:48"},
      {"&F", 1, "C:\\docs\\notes.vel"},
      {"&T", 1, "My notes"},
      {"A && B", 1, "A & B"},
      {"lone &", 1, "lone "},
      {"&x&l&c&r", 1, "xlcr"},
      {"", 3, ""},
      {"&p&p", 7, "77"},
  };
  for (const ExpandCase& c : cases) {
    SCOPED_TRACE(c.Part);
    EXPECT_EQ(ExpandBorderText(c.Part, c.Page, fields), c.Text);
  }
  // A document without a path falls back to its title for &F.
  fields.Path.clear();
  EXPECT_EQ(ExpandBorderText("&F", 1, fields), "notes.vel");
}
