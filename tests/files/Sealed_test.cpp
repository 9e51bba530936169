/*
 * Checks how password-sealed files are written and read: their byte layout, the key made from a
 * password, the status for damage or a wrong password, and the forms of writer and reader that
 * work through a stream. Small builders make plain records, Seal turns them into a file image with
 * WriteSealed, and Open feeds an image to ReadSealed with a sink that supplies the passwords. The
 * tests compare statuses, patch bytes at the offsets defined first, or seal again under the same
 * key and nonce. The iteration counts are a setting shared by all tests, so the fixture makes them
 * cheap before each one, and a test that needs others sets them before it makes a key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FilesSupport.h"
#include "TestSupport.h"
#include "files/LittleEndian.h"
#include "files/Sealed.h"
#include "files/VelFile.h"
#include "model/Crc32.h"

namespace {

// The offsets work out as 16 for the count, 20 for the salt, 36 for the nonce, 48 for this header
// and 56 for the ciphertext. The authenticated prefix therefore ends where this header begins, and
// a wrong length in the header has to be caught by the structure checks.
constexpr std::size_t BodyAt = SealedFile::AadSize;  // the 1011 record's header
constexpr std::size_t CipherAt = BodyAt + 8;
constexpr std::size_t IterationsAt = SealedFile::HeaderSize + 8 + 2;
constexpr std::size_t SaltAt = IterationsAt + 4;
constexpr std::size_t NonceAt = SaltAt + SealedFile::SaltSize;

// The length field counts the body alone, so an empty body still gives a record of 8 bytes.
std::string Record(std::uint16_t type, const std::string& body) {
  return U16(0x0501) + U16(type) + U32(std::uint32_t(body.size())) + body;
}

// The checksum runs over the title and on into the text, without the two lengths. "Door code" with
// "4711" gives a body of 2 + 2 + 4 + 9 + 4 = 21 bytes.
std::string Note(const std::string& title, const std::string& text) {
  const std::uint32_t crc = Crc32(Crc32(0, title.data(), title.size()), text.data(), text.size());
  return Record(1002, U16(std::uint16_t(title.size())) + U16(std::uint16_t(text.size())) +
                          U32(crc) + title + text);
}

// What a plain version-5 file holds after its header: the records sealed.
std::string InnerRecords() {
  // The stored fixture files hold exactly these records, so a change here makes
  // BothBuildsReadEachOthersFiles fail until they are made anew.
  const std::string title = "Sealed fixture";
  // The zero bytes need the counted constructor, since a literal "\0\0" would end at its first
  // byte. The \x65 in the last word is a plain "e": written as a letter it would be taken as a
  // third digit of the hex escape before it. The title's length goes into one byte, here 14.
  return Record(1001, U16(2) + std::string(2, '\0')) +
         Record(1003, U16(2) + U16(0) + U32(1000000000) + U32(1000000100) + U32(3) +
                          std::string(1, char(title.size())) + title) +
         Note("Caf\xE9", "cr\xE8me\r\nbr\xFBl\xE9\x65") + Note("Door code", "4711") + Record(0, "");
}

// The password of the fixtures, with a character outside ASCII, as typed in
// the ANSI code page.
const std::string FixturePassword = "Fixture p\xE4ssword";

// The checks are EXPECT because the ASSERT forms return without a value, which a function
// returning a string does not allow. After a failure the caller still gets whatever was written.
std::string Seal(const TSealKey& key, const std::string& inner) {
  TBuffer buffer;
  EXPECT_TRUE(buffer.Append(inner.data(), std::uint32_t(inner.size())));
  std::ostringstream out;
  EXPECT_EQ(WriteSealed(out, key, buffer), StatusOk);
  return out.str();
}

struct TOpened {
  int Status = -1;
  // Tells an opened file with no records in it from one that gave nothing; Inner is empty in both
  // cases.
  bool HasInner = false;
  std::string Inner;
  int PasswordRequests = 0;
};

// Runs the whole path with a sink answering the password requests. The inner bytes are copied
// because the reader that holds them ends with this call, while the key goes to the caller for
// further writes.
TOpened Open(const std::string& file, std::vector<std::string> passwords, TSealKey& key) {
  RecordingSink sink;
  sink.Passwords = std::move(passwords);
  std::istringstream in(file);
  TSealedReader reader;
  TOpened opened;
  opened.Status = ReadSealed(in, &sink, reader, key);
  opened.HasInner = reader.Inner() != nullptr;
  if (opened.HasInner) opened.Inner.assign(reader.Inner(), reader.InnerSize());
  opened.PasswordRequests = sink.PasswordRequests;
  return opened;
}

TOpened Open(const std::string& file, const std::string& password) {
  TSealKey key;
  return Open(file, {password}, key);
}

// Runs only the first stage, which takes no password and derives no key, so even a file with a
// huge iteration count is checked at once.
int ReadStructure(const std::string& file) {
  std::istringstream in(file);
  TSealedReader reader;
  return reader.Read(in);
}

// Files that cost little to write and to open; the standard counts are
// put back after each test.
class Sealed : public ::testing::Test {
protected:
  // The count for writing, then the lowest and highest that a reader accepts.
  static constexpr TSealIterations Cheap{3, 1, 1000};
  void SetUp() override { SetSealIterationsForTesting(Cheap); }
  // Runs after a failed assertion too, so the cheap counts cannot leak into the next test.
  void TearDown() override { SetSealIterationsForTesting(StandardSealIterations); }

  std::string CheapFile(const std::string& inner = InnerRecords()) {
    TSealKey key;
    EXPECT_TRUE(key.SetPassword("secret"));
    return Seal(key, inner);
  }
};

TEST_F(Sealed, WritesTheLayoutAndOpensBack) {
  // The empty one leaves a sealed record with nothing but its tag, 80 bytes of file in all; 70000
  // is more than a 16-bit length could hold.
  const std::string inners[] = {InnerRecords(), "", std::string(70000, 'x')};
  for (const std::string& inner : inners) {
    SCOPED_TRACE(inner.size());
    TSealKey key;
    ASSERT_TRUE(key.SetPassword("secret"));
    const std::string file = Seal(key, inner);
    // In order: file header, parameter record header, its body, sealed record header, ciphertext,
    // tag, end record. The body's 34 bytes are 2 for the KDF, 4 for the count, 16 for the salt and
    // 12 for the nonce.
    ASSERT_EQ(file.size(), 6 + 8 + 34 + 8 + inner.size() + 16 + 8);
    EXPECT_EQ(file.substr(0, 6), U16(0xD58C) + U16(1) + U16(6));
    EXPECT_EQ(file.substr(6, 8), U16(0x0501) + U16(1010) + U32(34));
    EXPECT_EQ(file.substr(14, 2), U16(1));
    EXPECT_EQ(file.substr(IterationsAt, 4), U32(Cheap.Write));
    EXPECT_EQ(file.substr(SaltAt, 16), std::string(reinterpret_cast<const char*>(key.Salt()), 16));
    // The record's length covers the tag as well as the ciphertext.
    EXPECT_EQ(file.substr(BodyAt, 8),
              U16(0x0501) + U16(1011) + U32(std::uint32_t(inner.size() + 16)));
    EXPECT_EQ(file.substr(file.size() - 8), U16(0x0501) + U16(0) + U32(0));
    // An empty string is found at position 0 of any string, so the search would fail for it.
    if (!inner.empty()) {
      EXPECT_EQ(file.find(inner), std::string::npos);
    }

    const TOpened opened = Open(file, "secret");
    EXPECT_EQ(opened.Status, StatusOk);
    EXPECT_EQ(opened.PasswordRequests, 1);
    ASSERT_TRUE(opened.HasInner);
    EXPECT_EQ(opened.Inner, inner);
  }
}

TEST_F(Sealed, EveryWriteHasAFreshNonceAndEveryPasswordAFreshSalt) {
  TSealKey key;
  ASSERT_TRUE(key.SetPassword("secret"));
  const std::string first = Seal(key, InnerRecords());
  const std::string second = Seal(key, InnerRecords());
  EXPECT_EQ(first.substr(SaltAt, 16), second.substr(SaltAt, 16));
  // AES-GCM loses its protection when one key seals two texts under the same nonce, so each write
  // with a kept key must draw a new one.
  EXPECT_NE(first.substr(NonceAt, 12), second.substr(NonceAt, 12));
  EXPECT_NE(first.substr(CipherAt), second.substr(CipherAt));

  // Setting the very same password again still draws a new salt, and so gives another key.
  ASSERT_TRUE(key.SetPassword("secret"));
  const std::string third = Seal(key, InnerRecords());
  EXPECT_NE(first.substr(SaltAt, 16), third.substr(SaltAt, 16));
  for (const std::string& file : {first, second, third})
    EXPECT_EQ(Open(file, "secret").Inner, InnerRecords());
}

TEST_F(Sealed, AWrongOrMissingPasswordGivesNothing) {
  const std::string file = CheapFile();
  struct TCase {
    const char* Name;
    std::vector<std::string> Passwords;
  };
  // The near misses differ in letter case or by one trailing space, so they show that the password
  // is neither folded nor trimmed.
  const TCase cases[] = {
      {"wrong", {"Secret"}},
      {"longer", {"secret "}},
      {"empty", {""}},
      {"none given", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSealKey key;
    const TOpened opened = Open(file, c.Passwords, key);
    EXPECT_EQ(opened.Status, StatusBadPassword);
    // One request even when the answer is wrong or absent: the reader does not ask again by
    // itself.
    EXPECT_EQ(opened.PasswordRequests, 1);
    EXPECT_FALSE(opened.HasInner);
    EXPECT_FALSE(key.HasKey());
  }
  TSealedReader reader;
  TSealKey key;
  std::istringstream in(file);
  // Without a sink there is nobody to ask, which ends in the same status as a wrong password.
  EXPECT_EQ(ReadSealed(in, nullptr, reader, key), StatusBadPassword);
}

TEST_F(Sealed, TheOpenedKeyWritesWithTheWritersCount) {
  // A file of another count (another writer's, or an older one of ours)
  // gives a key with a fresh salt at our count; one of our count keeps its salt.
  SetSealIterationsForTesting({5, 1, 1000});
  // Written with a count of 5, which the cheap range of 1 to 1000 still lets the reader accept.
  const std::string other = CheapFile();
  SetSealIterationsForTesting(Cheap);
  const std::string ours = CheapFile();

  TSealKey fromOther;
  ASSERT_EQ(Open(other, {"secret"}, fromOther).Status, StatusOk);
  EXPECT_EQ(fromOther.Iterations(), Cheap.Write);
  EXPECT_NE(std::string(reinterpret_cast<const char*>(fromOther.Salt()), 16),
            other.substr(SaltAt, 16));
  TSealKey fromOurs;
  ASSERT_EQ(Open(ours, {"secret"}, fromOurs).Status, StatusOk);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(fromOurs.Salt()), 16),
            ours.substr(SaltAt, 16));

  // Either key writes a file that the password opens.
  for (TSealKey* key : {&fromOther, &fromOurs}) {
    const std::string again = Seal(*key, InnerRecords());
    EXPECT_EQ(again.substr(IterationsAt, 4), U32(Cheap.Write));
    EXPECT_EQ(Open(again, "secret").Inner, InnerRecords());
    EXPECT_EQ(Open(again, "other").Status, StatusBadPassword);
  }

  // The key moves to its owner and leaves nothing behind; a copy is a key
  // of its own, which stays when the original is cleared.
  TSealKey owner = std::move(fromOurs);
  // The moved-from key is looked at on purpose: that it holds no key is part of what is tested.
  EXPECT_TRUE(owner.HasKey());
  EXPECT_FALSE(fromOurs.HasKey());
  TSealKey copy = owner.Copy();
  owner.Clear();
  ASSERT_TRUE(copy.HasKey());
  EXPECT_EQ(copy.Iterations(), Cheap.Write);
  EXPECT_EQ(Open(Seal(copy, InnerRecords()), "secret").Inner, InnerRecords());
}

TEST_F(Sealed, ChangingAnyByteGivesDamagedOrWrongPassword) {
  const std::string file = CheapFile();
  // Only labels the trace; the end record's 8 bytes and the tag's 16 are counted back from the
  // end.
  const std::size_t tagAt = file.size() - 8 - 16;
  // Where a change must be seen as damage, and where only the tag can tell.
  auto expected = [&](std::size_t at, const std::string& changed) {
    if (at >= SaltAt && at < BodyAt) return StatusBadPassword;             // salt, nonce
    if (at >= CipherAt && at < file.size() - 8) return StatusBadPassword;  // ciphertext, tag
    if (at >= IterationsAt && at < SaltAt) {
      // The count is stored low byte first, so the flipped byte decides. In the lowest byte 3
      // becomes 2, 131 or 252, all within 1 to 1000, and only the tag fails. In the next byte ^
      // 0x01 gives 259, still accepted, but ^ 0x80 gives 32771, which is refused as damage.
      const std::uint32_t count = le::GetU32(changed.data() + IterationsAt);
      return count >= Cheap.Lowest && count <= Cheap.Highest ? StatusBadPassword : StatusDamaged;
    }
    return StatusDamaged;  // header, record headers and lengths, KDF, end record
  };
  for (std::size_t at = 0; at < file.size(); ++at) {
    // Lowest bit, highest bit and all bits; none of the three leaves a byte as it was.
    for (unsigned char flip : {0x01, 0x80, 0xFF}) {
      std::string changed = file;
      changed[at] = char(changed[at] ^ flip);
      SCOPED_TRACE("byte " + std::to_string(at) + " ^ " + std::to_string(flip) +
                   (at >= tagAt && at < tagAt + 16 ? " (tag)" : ""));
      const TOpened opened = Open(changed, "secret");
      EXPECT_EQ(opened.Status, expected(at, changed));
      EXPECT_FALSE(opened.HasInner);
    }
  }
}

TEST_F(Sealed, ATruncatedOrExtendedFileIsDamaged) {
  const std::string file = CheapFile();
  for (std::size_t size = 0; size < file.size(); ++size) {
    SCOPED_TRACE(size);
    const TOpened opened = Open(file.substr(0, size), "secret");
    EXPECT_EQ(opened.Status, StatusDamaged);
    EXPECT_FALSE(opened.HasInner);
    // The structure is checked through to the end record before anyone is asked for a password.
    EXPECT_EQ(opened.PasswordRequests, 0);
  }
  // A second end record is well formed in itself, yet nothing may follow the first.
  for (const std::string& extra : {std::string(1, '\0'), U16(0x0501) + U16(0) + U32(0)}) {
    const TOpened opened = Open(file + extra, "secret");
    EXPECT_EQ(opened.Status, StatusDamaged);
    EXPECT_EQ(opened.PasswordRequests, 0);
  }
}

TEST_F(Sealed, TheReaderTakesOnlyTheStandardRange) {
  std::string file = CheapFile();
  // Set after the file is made, so that making it stays cheap; from here on the reader applies the
  // standard range.
  SetSealIterationsForTesting(StandardSealIterations);
  const struct {
    std::uint32_t Count;
    int Status;
  } cases[] = {
      {0, StatusDamaged},        {1, StatusDamaged},          {99999, StatusDamaged},
      {100000, StatusOk},        {600000, StatusOk},          {10000000, StatusOk},
      {10000001, StatusDamaged}, {0xFFFFFFFF, StatusDamaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Count);
    // The count is part of the authenticated bytes, so the patched file could no longer be opened.
    // Reading the structure alone does not look at the tag, and the range check is seen by itself.
    file.replace(IterationsAt, 4, U32(c.Count));
    EXPECT_EQ(ReadStructure(file), c.Status);
  }
}

TEST_F(Sealed, TheWriterUsesTheStandardCount) {
  // Undoes the cheap counts of SetUp before the key is made, because SetPassword fixes the count
  // in the key. The derivations here run at full cost.
  SetSealIterationsForTesting(StandardSealIterations);
  ASSERT_EQ(SealIterations().Write, 600000u);
  TSealKey key;
  ASSERT_TRUE(key.SetPassword("secret"));
  EXPECT_EQ(key.Iterations(), 600000u);
  const std::string file = Seal(key, InnerRecords());
  EXPECT_EQ(file.substr(IterationsAt, 4), U32(600000));
  EXPECT_EQ(Open(file, "secret").Inner, InnerRecords());
}

TEST_F(Sealed, TheWriterFailsWithoutAKeyOrAWritableStream) {
  TSealKey none;
  TSealKey key;
  ASSERT_TRUE(key.SetPassword("secret"));
  TBuffer inner;
  ASSERT_TRUE(inner.Append("x", 1));
  std::ostringstream good;
  EXPECT_EQ(WriteSealed(good, none, inner), StatusWriteError);
  // A stream without a buffer is in the bad state from the start.
  std::ostream broken(nullptr);
  EXPECT_EQ(WriteSealed(broken, key, inner), StatusWriteError);
}

// Takes `room` bytes, then fails every write: a disk that fills up.
class TFillingBuf : public std::streambuf {
public:
  explicit TFillingBuf(std::size_t room) : Room(room) {}
  std::string Taken;

protected:
  // Returns a short count once the room is used up, which makes ostream::write set badbit. Taken
  // never grows past Room, so the subtraction cannot wrap. With no seek functions of its own the
  // buffer refuses every seek, so a writer must get by with going forward.
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    const std::size_t take = std::min<std::size_t>(std::size_t(count), Room - Taken.size());
    Taken.append(bytes, take);
    return std::streamsize(take);
  }
  int_type overflow(int_type c) override {
    // A call with eof carries no byte to store, and any value other than eof reports success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }

private:
  std::size_t Room;
};

// The writer that takes the records from a function, in pieces where the
// system allows: the same file as the whole writer's, and every failure
// of the function, of the count it announced or of the stream is reported.
TEST_F(Sealed, TheRecordsWrittenAsTheyComeGiveTheSameFile) {
  std::string large;
  // The running number makes the stretches differ, so a piece lost, repeated or out of order
  // changes the bytes.
  for (int i = 0; large.size() < 1500000; ++i) large += std::to_string(i) + " records; ";
  TSealKey key;
  ASSERT_TRUE(key.SetPassword("secret"));
  struct TCase {
    const char* Name;
    std::string Inner;
    std::int64_t Announced;  // -1: the size of Inner
    // What the function returns after writing all its bytes; a failure of its own must come
    // through unchanged.
    int WriterStatus;
    std::size_t Room;  // what the output takes
    int Status;
  };
  const std::size_t all = std::size_t(-1);
  // A whole file is 80 bytes longer than its records, so the late case stops 90 bytes short of the
  // end. With 56 bytes before the ciphertext, the room runs out 66 bytes before the ciphertext
  // does.
  const TCase cases[] = {
      {"small", InnerRecords(), -1, StatusOk, all, StatusOk},
      {"empty", "", -1, StatusOk, all, StatusOk},
      {"many pieces", large, -1, StatusOk, all, StatusOk},
      {"fewer bytes than announced", large, std::int64_t(large.size()) + 1, StatusOk, all,
       StatusWriteError},
      {"more bytes than announced", large, std::int64_t(large.size()) - 1, StatusOk, all,
       StatusWriteError},
      {"the records' writer fails", large, -1, StatusDocumentFull, all, StatusDocumentFull},
      {"the disk fills up early", large, -1, StatusOk, 1000, StatusWriteError},
      {"the disk fills up late", large, -1, StatusOk, large.size() - 10, StatusWriteError},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFillingBuf buf(c.Room);
    std::ostream out(&buf);
    const auto announced =
        std::uint32_t(c.Announced < 0 ? std::int64_t(c.Inner.size()) : c.Announced);
    // The step goes 1, 3, 9 and so on to 6561, then wraps to 19683 % 7919 = 3845. Since 7919 is
    // prime the step never becomes 0, and the loop always moves on.
    const int status = WriteSealed(out, key, announced, [&](std::ostream& inner) {
      // Written as a record writer does: in pieces of every size.
      for (std::size_t at = 0, step = 1; at < c.Inner.size(); at += step, step = step * 3 % 7919)
        inner.write(c.Inner.data() + at, std::streamsize(std::min(step, c.Inner.size() - at)));
      return inner ? c.WriterStatus : StatusWriteError;
    });
    EXPECT_EQ(status, c.Status);
    // What a failed write leaves in the output is not examined.
    if (c.Status != StatusOk) continue;
    const std::string& file = buf.Taken;
    EXPECT_EQ(file.size(), 6 + 8 + 34 + 8 + c.Inner.size() + 16 + 8);
    EXPECT_EQ(Open(file, "secret").Inner, c.Inner);
    // Sealing the same records whole with the file's nonce gives its bytes.
    std::string whole = c.Inner;
    // GCM gives the same output for the same key, nonce, authenticated prefix and text, so the
    // stream writer's pieces must add up to one call over the whole. The text is enciphered in
    // place.
    unsigned char tag[sys::GcmTagSize];
    ASSERT_TRUE(sys::SealAesGcm(key.Key(), reinterpret_cast<const unsigned char*>(&file[NonceAt]),
                                file.data(), SealedFile::AadSize, whole.data(), whole.size(),
                                &whole[0], tag));
    // Compared inside EXPECT_TRUE so that a mismatch does not print more than a megabyte.
    EXPECT_TRUE(file.substr(CipherAt, whole.size()) == whole);
    EXPECT_EQ(file.substr(CipherAt + whole.size(), 16),
              std::string(reinterpret_cast<const char*>(tag), 16));
  }
}

// The reader given a function gets the inner records as a stream it may
// read, skip through and leave early; its status stands only when the tag
// verifies.
TEST_F(Sealed, TheRecordsReadAsTheyAreDecipheredCountOnlyWithTheTag) {
  std::string large;
  for (int i = 0; large.size() < 1500000; ++i) large += std::to_string(i) + " records; ";
  TSealKey key;
  ASSERT_TRUE(key.SetPassword("secret"));
  TBuffer buffer;
  ASSERT_TRUE(buffer.Append(large.data(), std::uint32_t(large.size())));
  std::ostringstream sealed;
  ASSERT_EQ(WriteSealed(sealed, key, buffer), StatusOk);
  const std::string file = sealed.str();

  struct TCase {
    const char* Name;
    bool ChangeLastByte;
    std::function<int(std::istream&, std::string&)> Read;
    int Status;
    std::string Got;  // what the function read, when the tag verifies
  };
  auto readWhole = [](std::istream& in, std::string& got) {
    std::ostringstream all;
    all << in.rdbuf();
    got = all.str();
    return StatusOk;
  };
  // Returns a status of its own with most of the records unread. It must reach the caller when the
  // tag verifies and give way to StatusBadPassword when it does not, so the reader has to check
  // the rest of the ciphertext even after the function has left.
  auto leaveEarly = [](std::istream& in, std::string& got) {
    got.resize(5);
    in.read(&got[0], 5);
    return StatusDamaged;
  };
  const TCase cases[] = {
      {"read whole", false, readWhole, StatusOk, large},
      {"skipped through",
       false,
       [&](std::istream& in, std::string& got) {
         // Past several pieces, back, and to the last byte; then past the end.
         char byte = 0;
         for (std::streamoff at :
              {std::streamoff(900000), std::streamoff(10), std::streamoff(large.size() - 1)}) {
           in.seekg(at);
           if (!in.get(byte)) return StatusReadError;
           got += byte;
         }
         if (in.get(byte)) return StatusReadError;
         // The read past the end set failbit, and seekg does nothing on a failed stream. Without
         // clearing it first, the check below would pass whatever the seek did.
         in.clear();
         in.seekg(std::streamoff(large.size()) + 1);
         return in.fail() ? StatusOk : StatusReadError;
       },
       StatusOk,
       {large[900000], large[10], large.back()}},
      {"left early", false, leaveEarly, StatusDamaged, large.substr(0, 5)},
      {"left early, tag failing", true, leaveEarly, StatusBadPassword, ""},
      {"read whole, tag failing", true, readWhole, StatusBadPassword, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string image = file;
    // Counted from the end: 8 bytes of end record, 16 of tag, then the last byte of ciphertext.
    // The structure stays intact and the function sees almost all the right bytes before the tag
    // can fail.
    if (c.ChangeLastByte) image[image.size() - 8 - 17] ^= 0x04;
    RecordingSink sink;
    sink.Passwords = {"secret"};
    std::istringstream in(image);
    TSealedReader reader;
    TSealKey opened;
    std::string got;
    const int status = ReadSealed(in, &sink, reader, opened,
                                  [&](std::istream& inner) { return c.Read(inner, got); });
    EXPECT_EQ(status, c.Status);
    EXPECT_EQ(reader.Authentic(), c.Status != StatusBadPassword);
    // The key is handed over only together with a verified tag.
    EXPECT_EQ(opened.HasKey(), reader.Authentic());
    // With a failing tag the function may already have received bytes, so what it got is not
    // compared.
    if (reader.Authentic()) {
      EXPECT_TRUE(got == c.Got);
    }
  }
}

// Files written by the Linux build (OpenSSL) and by the Windows build (CNG),
// both with the password above and the smallest count readers take. Each
// build must open both, and sealing the same records with the same key and
// nonce must give the very same bytes.
TEST_F(Sealed, BothBuildsReadEachOthersFiles) {
  // The fixtures' count of 100000 is the lowest in the standard range and lies far above the cheap
  // one.
  SetSealIterationsForTesting(StandardSealIterations);
  for (const char* name : {"sealed-posix.vel", "sealed-win32.vel"}) {
    SCOPED_TRACE(name);
    const std::string file = ReadBytes(Fixture(name));
    std::istringstream in(file);
    TSealedReader reader;
    ASSERT_EQ(reader.Read(in), StatusOk);
    EXPECT_EQ(reader.Parameters().Iterations, 100000u);
    TSealKey key;
    // The stages are run one by one here because ReadSealed would give a key with a fresh salt,
    // the file's count not being the writer's 600000. Derive takes the file's own salt and count,
    // and sealing again below needs exactly that key.
    ASSERT_TRUE(key.Derive(FixturePassword, reader.Parameters()));
    ASSERT_EQ(reader.Open(key), StatusOk);
    const std::string inner(reader.Inner(), reader.InnerSize());
    EXPECT_EQ(inner, InnerRecords());

    std::string sealed = inner;
    unsigned char tag[sys::GcmTagSize];
    ASSERT_TRUE(sys::SealAesGcm(key.Key(), reader.Parameters().Nonce, file.data(),
                                SealedFile::AadSize, sealed.data(), sealed.size(), &sealed[0],
                                tag));
    // Holds for both fixtures on whichever build runs the test, so the two crypto libraries must
    // agree byte for byte in the key derivation as well as in the cipher.
    EXPECT_EQ(file.substr(CipherAt, sealed.size()), sealed);
    EXPECT_EQ(file.substr(CipherAt + sealed.size(), 16),
              std::string(reinterpret_cast<const char*>(tag), 16));
  }
}

}  // namespace
