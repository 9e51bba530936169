// What the printing tests share: the PDFs that CUPS's PDF printer leaves,
// read back word by word with their places on the page (pdftotext -bbox of
// poppler), and the steps of printing through the program's dialogs.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "../support/PrintTestSupport.h"
#include "VelDriver.h"

namespace e2e {

// One word of a page, in points from the page's top left corner.
struct TPdfWord {
  std::string Text;
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  double CenterX() const { return (XMin + XMax) / 2; }
};

struct TPdfPage {
  double Width = 0;
  double Height = 0;
  std::vector<TPdfWord> Words;

  // The first word that reads `text`; null when none does.
  const TPdfWord* Find(const std::string& text) const {
    for (const TPdfWord& word : Words)
      if (word.Text == text) return &word;
    return nullptr;
  }
  bool Has(const std::string& text) const { return Find(text) != nullptr; }
  // The words in the order the page holds them, with single spaces.
  std::string Text() const {
    std::string text;
    for (const TPdfWord& word : Words) text += (text.empty() ? "" : " ") + word.Text;
    return text;
  }
};

namespace pdf {

inline std::string Attribute(const std::string& tag, const char* name) {
  const std::string key = std::string(name) + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string::npos) return std::string();
  const std::size_t from = at + key.size();
  return tag.substr(from, tag.find('"', from) - from);
}

inline std::string Unescape(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& entity : entities) {
    for (std::size_t at = text.find(entity.first); at != std::string::npos;
         at = text.find(entity.first, at + 1))
      text.replace(at, std::strlen(entity.first), entity.second);
  }
  return text;
}

inline double Number(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

// The pages of pdftotext -bbox's HTML.
inline std::vector<TPdfPage> ParseBoxes(const std::string& html) {
  std::vector<TPdfPage> pages;
  std::size_t at = 0;
  while ((at = html.find('<', at)) != std::string::npos) {
    const std::size_t end = html.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = html.substr(at, end - at + 1);
    if (tag.rfind("<page ", 0) == 0) {
      TPdfPage page;
      page.Width = Number(Attribute(tag, "width"));
      page.Height = Number(Attribute(tag, "height"));
      pages.push_back(page);
    } else if (tag.rfind("<word ", 0) == 0 && !pages.empty()) {
      const std::size_t close = html.find("</word>", end);
      TPdfWord word;
      word.Text = Unescape(html.substr(end + 1, close - end - 1));
      word.XMin = Number(Attribute(tag, "xMin"));
      word.YMin = Number(Attribute(tag, "yMin"));
      word.XMax = Number(Attribute(tag, "xMax"));
      word.YMax = Number(Attribute(tag, "yMax"));
      pages.back().Words.push_back(word);
    }
    at = end + 1;
  }
  return pages;
}

}  // namespace pdf

// The pages of the PDF of a job, word by word; none when no PDF came out
// within the time a job takes. The PDF is removed.
inline std::vector<TPdfPage> PdfPages(const std::string& jobName) {
  printtest::WaitForPrinter();
  const std::string glob = printtest::PdfGlob(jobName);
  return pdf::ParseBoxes(printtest::RunShell(
      printtest::PdfWait(glob, 150) + "for f in " + glob +
          "; do [ -s \"$f\" ] && pdftotext -bbox \"$f\" - && rm -f \"$f\"; done",
      90000));
}

namespace pdf {

struct TWindowSearch {
  DWORD ProcessId;
  const char* ClassName;
  int Id;
  HWND Found;
};

inline BOOL CALLBACK MatchTopLevel(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<TWindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.ProcessId || !IsWindowVisible(window) ||
      ClassName(window) != search.ClassName)
    return TRUE;
  search.Found = window;
  return FALSE;
}

inline BOOL CALLBACK MatchId(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<TWindowSearch*>(context);
  if (GetDlgCtrlID(window) != search.Id) return TRUE;
  search.Found = window;
  return FALSE;
}

}  // namespace pdf

// The visible top-level window of the process with that window class;
// null when there is none.
inline HWND FindProcessWindow(DWORD processId, const char* className) {
  pdf::TWindowSearch search{processId, className, 0, nullptr};
  EnumWindows(pdf::MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// A child window with the control id, at any depth; null when none.
inline HWND FindDescendant(HWND parent, int id) {
  pdf::TWindowSearch search{0, nullptr, id, nullptr};
  EnumChildWindows(parent, pdf::MatchId, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

}  // namespace e2e
