// Times of the page layout over the 8000-note benchmark document on the
// default printer's own device: the printout set up on the printer's device
// context, each page drawn into a metafile made for it (as the preview
// draws), so that no job goes to the printer. Laying out every page in
// order, then page 1, the page before the last and the last page on their
// own; a late page must cost what page 1 costs.
//
//   vel_print_device_bench.exe [--runs N] [--every-runs N]
//
// Under Wine with CUPS and its PDF printer as the default (as tools/test
// sets them up): wine build/win32/bench/win32/vel_print_device_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "BenchPrintDocument.h"
#include "model/VelDocument.h"
#include "platform/win32/Printer.h"
#include "print/win32/VelPrintout.h"

namespace {

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return double(value.QuadPart);
  }();
  LARGE_INTEGER value;
  QueryPerformanceCounter(&value);
  return double(value.QuadPart) / frequency;
}

struct TFigures {
  double Median;
  double Min;
  double Max;
};

TFigures Measure(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double start = Now();
    work();
    times.push_back(Now() - start);
  }
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  return TFigures{median, times.front(), times.back()};
}

class TBench {
public:
  TBench(HDC printer, const TVelDocument& document)
      : Printer(printer),
        Document(document),
        Extent{GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES)},
        Frame{0, 0, MulDiv(Extent.cx, 2540, GetDeviceCaps(printer, LOGPIXELSX)),
              MulDiv(Extent.cy, 2540, GetDeviceCaps(printer, LOGPIXELSY))} {}

  // A printout set up on the printer, as the print loop and the preview do.
  std::unique_ptr<TVelPrintout> NewPrintout() const {
    auto printout = std::make_unique<TVelPrintout>("Benchmark", Document);
    printout->SetPrintParams(Printer, Extent);
    return printout;
  }

  void Render(TVelPrintout& printout, int page) const {
    HDC meta = CreateEnhMetaFileA(Printer, nullptr, &Frame, nullptr);
    printout.SetPrintParams(meta, Extent);
    const RECT band{0, 0, Extent.cx, Extent.cy};
    printout.BeginPrinting();
    printout.PrintPage(page, band, PrintBoth);
    printout.EndPrinting();
    DeleteEnhMetaFile(CloseEnhMetaFile(meta));
  }

  int RenderAll(TVelPrintout& printout) const {
    int page = 1;
    for (; printout.HasPage(page); ++page) Render(printout, page);
    return page - 1;
  }

  SIZE GetExtent() const { return Extent; }

private:
  HDC Printer;
  const TVelDocument& Document;
  SIZE Extent;
  RECT Frame;
};

int Option(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}

void Show(const char* name, const TFigures& figures, double unit, const char* unitName) {
  std::printf("  %-26s %10.2f %s   (%.2f to %.2f)\n", name, figures.Median * unit, unitName,
              figures.Min * unit, figures.Max * unit);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = std::max(1, Option(argc, argv, "--runs", 25));
  const int everyRuns = std::max(1, Option(argc, argv, "--every-runs", 3));
  TPrinter printer;
  HDC dc = printer.HasError() ? nullptr : printer.GetData().CreateDC();
  if (!dc) {
    std::fprintf(stderr, "vel_print_device_bench: no default printer\n");
    return 1;
  }
  std::printf("Printer %s: %d x %d pixels at %d x %d per inch\n", printer.DeviceName().c_str(),
              GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, LOGPIXELSX),
              GetDeviceCaps(dc, LOGPIXELSY));
  std::fflush(stdout);
  const std::unique_ptr<TVelDocument> document = MakeBenchPrintDocument();
  TBench bench(dc, *document);

  int pages = 0;
  // The last run's printout knows every page for the single pages.
  std::unique_ptr<TVelPrintout> known;
  const TFigures every = Measure(everyRuns, [&] {
    known = bench.NewPrintout();
    pages = bench.RenderAll(*known);
  });
  const TFigures first = Measure(runs, [&] { bench.Render(*known, 1); });
  const TFigures beforeLast = Measure(runs, [&] { bench.Render(*known, pages - 1); });
  const TFigures last = Measure(runs, [&] { bench.Render(*known, pages); });
  // A metafile drawn with nothing: what each page costs besides the layout.
  const TFigures empty = Measure(runs, [&] {
    const SIZE extent = bench.GetExtent();
    const RECT frame{0, 0, extent.cx, extent.cy};
    HDC meta = CreateEnhMetaFileA(dc, nullptr, &frame, nullptr);
    DeleteEnhMetaFile(CloseEnhMetaFile(meta));
  });

  std::printf("\nSummary (median, and min to max of the runs)\n");
  Show("every page in order", every, 1, "s ");
  Show("page 1", first, 1e3, "ms");
  Show("the page before the last", beforeLast, 1e3, "ms");
  Show("the last page", last, 1e3, "ms");
  Show("an empty metafile", empty, 1e6, "us");
  std::printf("  %d pages; every page in order: %.2f ms a page\n", pages,
              every.Median / pages * 1e3);
  for (const auto& late : {std::make_pair("the page before the last", beforeLast),
                           std::make_pair("the last page", last)}) {
    const double ratio = late.second.Median / first.Median;
    std::printf("  %s / page 1: %.2f  %s\n", late.first, ratio,
                ratio <= 1.5 ? "ok: within 1.5x" : "MISSED: a late page costs more");
  }
  DeleteDC(dc);
  return 0;
}
