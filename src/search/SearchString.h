// Search strings: a compiled pattern that finds itself in a text, forwards
// or backwards, and tells whether a text is exactly a match. The find and
// replace commands build one from what the user typed and keep it as the
// current search string for Find Next.
#pragma once

#include <array>
#include <string>

// The flags of Find, a bit set.
enum : unsigned {
  SearchIgnoreCase = 1,
  SearchBackward = 2,
  SearchWholeWords = 4,
};

class TUSearchString {
public:
  virtual ~TUSearchString() = default;

  // The position of the match, or -1. Positions are character offsets; the
  // match is as long as LastMatch.
  virtual int Find(const std::string& text, int start, unsigned flags) = 0;
  // Whether the whole text from start is a match; it then becomes the last match.
  virtual bool IsMatch(const std::string& text, int start, bool ignoreCase) = 0;
  // Where the most recent Find matched, -1 if it did not.
  virtual int LastPosition() const = 0;
  // The pattern as the user typed it.
  virtual const std::string& Pattern() const = 0;

  // An invalid search string (a pattern that does not compile) is never
  // searched with.
  bool IsValid() const { return Valid; }
  // Reserved for why the search string is invalid; empty.
  const std::string& Message() const { return MessageText; }
  // The text of the most recent match, or of what IsMatch accepted.
  const std::string& LastMatch() const { return LastMatchText; }

protected:
  bool Valid = true;
  std::string MessageText;
  std::string LastMatchText;
};

// A plain pattern with a small escape language ("\t", "\x41", "\^M", ...),
// found by comparing characters.
class TUSimpleSearchString : public TUSearchString {
public:
  explicit TUSimpleSearchString(const std::string& pattern);

  // Turns the escapes of text into the characters they stand for. A
  // backslash followed by one of the kept characters stays as it is, with
  // that character.
  static std::string ProcessEscapes(const std::string& text, const std::string& kept = "");

  // Forwards: the first occurrence that begins at or after start.
  // Backwards: the last one that ends at or before start. Whole words: an
  // occurrence with a word character on either side is passed over, and
  // the search goes on forwards from one character after it, backwards
  // from its start (so an occurrence overlapping it is not found). An
  // empty search text finds nothing. On failure the last match stays.
  int Find(const std::string& text, int start, unsigned flags) override;
  bool IsMatch(const std::string& text, int start, bool ignoreCase) override;
  int LastPosition() const override { return LastPos; }
  const std::string& Pattern() const override { return PatternText; }

  // What is looked for: the pattern with its escapes processed.
  const std::string& SearchText() const { return Wanted; }

private:
  // How far the window may move for the character under its far end (its
  // near end backwards); 0 for the characters that stand there in a match,
  // after which the window moves by AfterCandidate. Once for comparing
  // exactly, once ignoring case.
  struct TSkips {
    std::array<unsigned, 256> Shift;
    unsigned AfterCandidate;
  };

  bool IsWholeWord(const std::string& text, std::size_t position) const;

  std::string PatternText;
  std::string Wanted;
  std::string WantedFolded;  // Wanted with A-Z for a-z
  int LastPos = -1;
  TSkips ForwardSkips[2]{};
  TSkips BackwardSkips[2]{};
};
