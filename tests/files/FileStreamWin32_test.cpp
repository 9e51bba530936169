// The buffered streams over Windows' own file sharing: a reader shuts out
// writers, a writer everyone.
#include "files/FileStream.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

TEST(FileStream, SharingShutsOutOtherOpeners) {
  TestDir dir("stream-sharing");
  const std::string path = dir.File("shared.vel");
  WriteBytes(path, "content");

  // A reader that holds the file shuts out writers, so a second reader
  // falls back to read-only, and an output stream cannot be made.
  bool readOnly = false;
  auto first = OpenInput(path, false, readOnly);
  ASSERT_TRUE(first);
  EXPECT_FALSE(readOnly);
  auto second = OpenInput(path, false, readOnly);
  ASSERT_TRUE(second);
  EXPECT_TRUE(readOnly);
  EXPECT_FALSE(OpenOutput(path, false));
  first.reset();
  second.reset();

  // An output stream shuts out everyone.
  auto out = OpenOutput(path, false);
  ASSERT_TRUE(out);
  EXPECT_FALSE(OpenInput(path, false, readOnly));
}
