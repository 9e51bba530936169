// Writes the fuzz targets' seed corpora: small files made by our own
// writers, a few hand-built ones for paths the writers never take (card
// pictures and objects, odd CSV and text, notes older writers left), and the
// Cardfile fixtures.
//
//   fuzz_make_corpus CORPUS_DIR FIXTURES_DIR
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/DocumentFormats.h"
#include "files/Sealed.h"
#include "files/VelFile.h"
#include "model/Crc32.h"
#include "model/NoteArray.h"

namespace fs = std::filesystem;

namespace {

std::string U16(std::uint16_t value) {
  return std::string{char(value & 0xFF), char(value >> 8)};
}
std::string U32(std::uint32_t value) {
  return U16(std::uint16_t(value & 0xFFFF)) + U16(std::uint16_t(value >> 16));
}
// A length-prefixed item of an embedded object.
std::string Item(const std::string& bytes) {
  return U32(std::uint32_t(bytes.size())) + bytes;
}
std::string Sz(const char* text) {
  return std::string(text) + '\0';
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

void AddNote(TNoteArray& notes, const std::string& title, const std::string& text) {
  auto note = std::make_unique<TVelNote>(title, text);
  notes.Add(note);
}

void SmallDocument(TNoteArray& notes) {
  AddNote(notes, "Groceries", "milk\r\neggs\r\n");
  AddNote(notes, "Caf\xE9", "cr\xE8me br\xFBl\xE9\x65, \"quoted\", a,b\r\n\r\nlast");
  AddNote(notes, "", "untitled\fwith a form feed");
}

const std::string OleVersion = U32(0x00000501);

std::string Metafile() {
  return OleVersion + U32(5) + Item(Sz("METAFILEPICT")) + U32(100) + U32(50) + Item("mmmm");
}

// The objects a newer card may carry: embedded, linked and a static picture.
std::vector<std::string> CardObjects() {
  return {
      OleVersion + U32(2) + Item(Sz("PBrush")) + Item(Sz("")) + Item(Sz("")) + Item("native") +
          Metafile(),
      OleVersion + U32(1) + Item(Sz("PBrush")) + Item(Sz("C:\\pic.bmp")) + Item(Sz("")) +
          Item(Sz("\\\\server\\share")) + U32(0) + U32(2) +
          (OleVersion + U32(5) + Item(Sz("Other")) + U32(0) + Item(Sz("Format")) + Item("x")),
      OleVersion + U32(3) + Item(Sz("DIB")) + U32(4) + U32(4) + Item("dib!"),
  };
}

std::string Entry(std::uint32_t offset, const std::string& title) {
  std::string line = title;
  line.resize(40, '\0');
  return std::string(6, '\0') + U32(offset) + '\0' + line + '\0';
}

// Two cards: one with the object, one plain.
std::string RrgFile(const std::string& object) {
  const std::uint32_t first = 9 + 2 * 52;
  const std::string card = U16(1) + U32(7) + object + std::string(14, '\0') + U16(5) + "text1";
  const std::string plain = U16(0) + U16(5) + "text2";
  return "RRG" + U32(7) + U16(2) + Entry(first, "With object") +
         Entry(first + std::uint32_t(card.size()), "Plain  ") + card + plain;
}

// A native note record, checksummed over the bytes given.
std::string NativeNote(const std::string& title, const std::string& text, std::uint32_t crc) {
  const std::string body =
      U16(std::uint16_t(title.size())) + U16(std::uint16_t(text.size())) + U32(crc) + title + text;
  return U16(0x0501) + U16(1002) + U32(std::uint32_t(body.size())) + body;
}

std::string MgcWithPicture() {
  const std::string card = U16(4) + U16(1) + U16(2) + U16(3) + U16(4) + "pict" + U16(2) + "hi";
  return "MGC" + U16(1) + Entry(5 + 52, "Picture") + card;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_make_corpus CORPUS_DIR FIXTURES_DIR\n");
    return 2;
  }
  const fs::path corpus = argv[1];
  const fs::path fixtures = argv[2];
  std::vector<std::pair<std::string, std::string>> seeds;  // target/name, bytes
  bool ok = true;

  // Our writers, on the small document and on an empty one.
  const fs::path scratch = fs::temp_directory_path() / "vel-make-corpus";
  fs::create_directories(scratch);
  struct TWritten {
    const char* Seed;
    TVelFormat Format;
    bool Empty;
    bool Encrypted;
  };
  const TWritten written[] = {
      {"native/plain.vel", TVelFormat::Native, false, false},
      {"native/encrypted.vel", TVelFormat::Native, false, true},
      {"native/empty.vel", TVelFormat::Native, true, false},
      {"cardfile/written.crd", TVelFormat::Cardfile, false, false},
      {"csv/written.csv", TVelFormat::Csv, false, false},
      {"text/written.txt", TVelFormat::Text, false, false},
  };
  for (const TWritten& w : written) {
    TNoteArray notes;
    if (!w.Empty) SmallDocument(notes);
    TVelFile file(&notes);
    file.DocTitle = w.Empty ? "Empty" : "Seed";
    file.Created = 1000000000;
    file.Saved = 1000000100;
    file.SaveCount = 3;
    file.Encrypted = w.Encrypted;
    file.Level = TEncryptionLevel::Compatible;
    file.Password = "fuzz";  // what the targets' sink answers
    const fs::path path = scratch / "seed";
    if (DocumentFormats().WriteFormat(file, path.string(), w.Format) != StatusOk) {
      std::fprintf(stderr, "fuzz_make_corpus: writing %s failed\n", w.Seed);
      ok = false;
      continue;
    }
    seeds.emplace_back(w.Seed, ReadFile(path));
  }
  fs::remove_all(scratch);
  if (!ok) return 1;

  // A record of a type the reader does not know, before the end record.
  const std::string& empty = seeds[2].second;
  seeds.emplace_back("native/unknown-record.vel", empty.substr(0, empty.size() - 8) + U16(0x0501) +
                                                      U16(2000) + U32(4) + "skip" +
                                                      empty.substr(empty.size() - 8));

  // Notes holding a NUL, checksummed over their stored bytes as older
  // writers did; and a note in the clear before the properties of an
  // encrypted file.
  const std::string header = U16(0xD58C) + U16(1) + U16(5);
  const std::string end = U16(0x0501) + U16(0) + U32(0);
  const std::string title("N\0UL", 4), text("te\0xt", 5);
  const std::string stored = title + text;
  const std::uint32_t crc = Crc32(0, stored.data(), stored.size());
  const std::string& encrypted = seeds[1].second;
  seeds.emplace_back("native/nul-old-checksum.vel", header + NativeNote(title, text, crc) + end);
  seeds.emplace_back("native/planted.vel",
                     header + NativeNote(title, text, crc) + encrypted.substr(header.size()));

  seeds.emplace_back("cardfile/abc.crd", ReadFile(fixtures / "abc.crd"));
  seeds.emplace_back("cardfile/damaged-449.crd", ReadFile(fixtures / "damaged-449.crd"));
  seeds.emplace_back("cardfile/mgc-picture.crd", MgcWithPicture());
  const char* objectSeeds[] = {"cardfile/rrg-embedded.crd", "cardfile/rrg-linked.crd",
                               "cardfile/rrg-static.crd"};
  const std::vector<std::string> objects = CardObjects();
  for (std::size_t i = 0; i < objects.size(); ++i)
    seeds.emplace_back(objectSeeds[i], RrgFile(objects[i]));

  seeds.emplace_back("csv/quirks.csv",
                     "\"a,b\",c\n  spaced out , \"x\"\"y\"\"\" trailing\n"
                     "x,\"open quote to the end\n");
  seeds.emplace_back("csv/blank-line.csv", "one,1\n\ntwo,2\n");
  seeds.emplace_back("csv/lines-in-quotes.csv", "\"two\r\nlines\",\"a\r\n\r\nb\"\r\nnext,x\r\n");
  seeds.emplace_back("text/sections.txt",
                     "\f\nFirst\n\n\n  indented\ntext\r\n\fSecond\nmid\fline\n\f\r\nThird");

  // ReadAny meets every kind of file.
  const std::size_t own = seeds.size();
  for (std::size_t i = 0; i < own; ++i) {
    const std::string& seed = seeds[i].first;
    seeds.emplace_back("readany/" + seed.substr(seed.find('/') + 1), seeds[i].second);
  }

  // Sealed files at the fuzz target's low iteration count, made from the
  // records our writer puts after the header of a plain file; and those
  // records alone, which the target seals itself.
  SetSealIterationsForTesting({2, 1, 64});
  const std::pair<std::size_t, const char*> toSeal[] = {{0, "sealed/plain.vel"},
                                                        {2, "sealed/empty.vel"}};
  for (const auto& [plain, name] : toSeal) {
    // A copy: the seeds grow meanwhile.
    const std::string written = seeds[plain].second;
    const std::string innerName = "sealed/inner-" + std::string(name + 7, 5) + ".rec";
    seeds.emplace_back(innerName, written.substr(6));
    TBuffer inner;
    TSealKey key;
    std::ostringstream sealed;
    if (!inner.Append(written.data() + 6, std::uint32_t(written.size() - 6)) ||
        !key.SetPassword("fuzz") || WriteSealed(sealed, key, inner) != StatusOk) {
      std::fprintf(stderr, "fuzz_make_corpus: writing %s failed\n", name);
      return 1;
    }
    seeds.emplace_back(name, sealed.str());
  }

  for (const auto& [name, bytes] : seeds) {
    const fs::path path = corpus / name;
    fs::create_directories(path.parent_path());
    if (!WriteFile(path, bytes)) {
      std::fprintf(stderr, "fuzz_make_corpus: cannot write %s\n", path.string().c_str());
      ok = false;
    }
  }
  std::printf("fuzz_make_corpus: %zu seeds in %s\n", seeds.size(), corpus.string().c_str());
  return ok ? 0 : 1;
}
