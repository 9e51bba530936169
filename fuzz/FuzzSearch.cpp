// A libFuzzer target for the search strings, which take what the user types
// as it is. The input is a pattern, a NUL and a text (without a NUL, the
// input is both). Besides the sanitizers' findings, these are crashes:
// - a regular expression whose compiled form passes 128 bytes, or a match
//   outside the text, before the start or, with "^", not at it;
// - a match that is not what a backtracking matcher finds, when that
//   matcher gets through within its step budget;
// - a selected match that Find Next would not pass over (IsMatch false);
// - a plain search that disagrees with a plain comparison at every place.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "RegexBacktracker.h"
#include "search/SearchCommands.h"
#include "search/SearchRegex.h"
#include "search/SearchString.h"

namespace {

// Long texts only for the real matcher: the reference would take too long.
constexpr std::size_t ReferenceTextLimit = 512;
constexpr long ReferenceBudget = 200000;

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckRegex(const std::string& pattern, const std::string& text) {
  const TURegex regex(pattern);
  Check(regex.CompiledSize() <= TURegex::MaxCompiled);
  if (regex.Status() != TURegex::TStatus::Ok) {
    Check(regex.CompiledSize() == 0);
    return;
  }
  const bool anchored = regex.Compiled()[0] == TURegex::OpBeginning;
  TURegexSearchString search(pattern);
  Check(search.IsValid());
  for (const std::size_t start : {std::size_t{0}, text.size() / 3, text.size()}) {
    std::size_t position = 0;
    std::size_t length = 0;
    const bool found = regex.Search(text, start, position, length);
    if (found) {
      Check(position >= start && position <= text.size() && length <= text.size() - position);
      Check(!anchored || position == start);
      Check(search.IsMatch(text.substr(position, length), 0, false));
    }
    if (text.size() <= ReferenceTextLimit) {
      TRegexBacktracker reference(regex, text, ReferenceBudget);
      std::size_t wantPosition = 0;
      std::size_t wantLength = 0;
      const bool want = reference.Search(start, wantPosition, wantLength);
      if (!reference.Exhausted()) {
        Check(found == want);
        Check(!found || (position == wantPosition && length == wantLength));
      }
    }
  }
}

unsigned char Fold(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

bool OccursAt(const std::string& text, std::size_t at, const std::string& wanted, bool fold) {
  if (at > text.size() || text.size() - at < wanted.size()) return false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[at + i]);
    const auto b = static_cast<unsigned char>(wanted[i]);
    if (fold ? Fold(a) != Fold(b) : a != b) return false;
  }
  return true;
}

void CheckPlain(const std::string& pattern, const std::string& text, unsigned flags) {
  Check(TUSimpleSearchString::ProcessEscapes(pattern).size() <= pattern.size());
  TUSimpleSearchString search(pattern);
  const std::string& wanted = search.SearchText();
  if (wanted.empty()) return;
  const bool fold = (flags & SearchIgnoreCase) != 0;
  const bool backward = (flags & SearchBackward) != 0;
  const int found = search.Find(text, backward ? static_cast<int>(text.size()) : 0, flags);
  // The first (or, backwards, the last) place where a comparison succeeds.
  int want = -1;
  for (std::size_t at = 0; at + wanted.size() <= text.size(); ++at) {
    if (!OccursAt(text, at, wanted, fold)) continue;
    want = static_cast<int>(at);
    if (!backward) break;
  }
  Check(found == want);
  (void)ReplacementText(pattern, text.substr(0, 16));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string pattern = input.substr(0, split);
  const std::string text = split == std::string::npos ? input : input.substr(split + 1);
  CheckRegex(pattern, text);
  const unsigned flags = size > 0 ? data[size - 1] & 3u : 0u;
  CheckPlain(pattern, text, flags);
  return 0;
}
