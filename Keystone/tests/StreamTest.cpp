/*
 * Tests the stream classes. CEBStringStream reads a fixed text including its terminator and
 * refuses writes. CEBMemoryStream grows its buffer in multiples of its step. CEBFileStream opens
 * files by mode and, for reading, rejects anything that is not a regular file. ReadAll reads from
 * the current position to the end, and Pattern builds repeating text, so contents can be compared
 * after copies, growth and round trips through disk. Each file test works in its own
 * zntest::TempDir folder.
 */
#include <Keystone.h>

#include "kit/TestKit.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// File streams cannot be copied or assigned. The string and memory streams below can.
static_assert(!std::is_copy_constructible_v<CEBFileStream> && !std::is_copy_assignable_v<CEBFileStream>);

std::string ReadAll(CEBStream &s) {
  // Sizes the result to the bytes that remain. The max with 0 covers a position past the end and
  // the size of -1 that a closed file stream reports. Read's return value then trims the string if
  // fewer bytes arrive.
  std::string out(static_cast<size_t>(std::max(s.GetSize() - s.GetPosition(), 0)), '\0');
  out.resize(static_cast<size_t>(s.Read(out.data(), static_cast<int32_t>(out.size()))));
  return out;
}

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>('a' + i % 23);
  return s;
}

TEST(StreamTest, StringStreamIncludesItsTerminator) {
  CEBStringStream s("abc");
  // Four bytes: three letters plus the terminator.
  EXPECT_EQ(s.GetSize(), 4);
  char buffer[10] = {1, 1, 1, 1, 1};
  EXPECT_EQ(s.Read(buffer, 10), 4);
  EXPECT_EQ(std::string(buffer, 4), std::string("abc", 4));
  EXPECT_EQ(s.Read(buffer, 10), 0);
  // Writing to a string stream returns 0 and leaves the size at 4.
  EXPECT_EQ(s.Write("xy", 2), 0);
  EXPECT_EQ(s.GetSize(), 4);
  // Positions clamp to the range 0 to size, so 100 gives 4 and -5 gives 0.
  EXPECT_EQ(s.SetPosition(100), 4);
  EXPECT_EQ(s.SetPosition(-5), 0);
  EXPECT_EQ(s.Read(buffer, -1), 0);
  EXPECT_EQ(CEBStringStream(nullptr).GetSize(), 0);
}

TEST(StreamTest, StringStreamCopiesOwnTheirText) {
  auto text = std::make_unique<std::string>("hello");
  // With true the stream keeps its own text, so it still reads after text is freed. The copy made
  // from it keeps reading after owner is gone as well.
  auto owner = std::make_unique<CEBStringStream>(text->c_str(), true);
  text.reset();
  owner->SetPosition(1);
  CEBStringStream copy(*owner);
  owner.reset();
  EXPECT_EQ(copy.GetPosition(), 1);
  // Five bytes from position 1: ello plus the terminator.
  EXPECT_EQ(ReadAll(copy), std::string("ello", 5));
}

TEST(StreamTest, MemoryStreamPositionsAndSizes) {
  CEBMemoryStream m;
  const std::string ten = "0123456789";
  EXPECT_EQ(m.Write(ten.data(), 10), 10);
  EXPECT_EQ(m.SetPosition(100), 10);
  EXPECT_EQ(m.SetPosition(-3), 0);
  m.SetPosition(8);
  // Three bytes at position 8 overwrite bytes 8 and 9 and append one more, so the size becomes 11.
  EXPECT_EQ(m.Write("abc", 3), 3);
  EXPECT_EQ(m.GetSize(), 11);
  m.SetPosition(0);
  EXPECT_EQ(ReadAll(m), "01234567abc");
  m.SetPosition(5);
  // Shrinking below the position pulls the position down to the new size, 2. A negative size
  // clamps to 0.
  m.SetSize(2);
  EXPECT_EQ(m.GetPosition(), 2);
  EXPECT_EQ(m.GetSize(), 2);
  m.SetSize(-4);
  EXPECT_EQ(m.GetSize(), 0);
  char buffer[4];
  EXPECT_EQ(m.Read(buffer, 4), 0);
  EXPECT_EQ(m.Write(buffer, -1), 0);
}

TEST(StreamTest, MemoryStreamGrowsPastEachStep) {
  CEBMemoryStream m(64);
  const std::string bytes = Pattern(129);
  m.Write(bytes.data(), 64);
  // With step 64, the first 64 bytes give capacity 128, which holds until byte 129 pushes it to
  // 192.
  EXPECT_EQ(m.GetCapacity(), 128);
  m.Write(bytes.data() + 64, 64);
  EXPECT_EQ(m.GetCapacity(), 128);
  m.Write(bytes.data() + 128, 1);
  EXPECT_EQ(m.GetCapacity(), 192);
  m.SetPosition(0);
  EXPECT_EQ(ReadAll(m), bytes);
  // Writing its own bytes while it grows.
  m.SetPosition(m.GetSize());
  // The source is the stream's own buffer, which may move while the stream grows to 258 bytes. The
  // expected result is the 129 bytes twice.
  m.Write(m.GetBuffer(), m.GetSize());
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(m.GetBuffer()), 258), bytes + bytes);
}

// A stream written in small pieces must not copy its whole buffer at every
// step: the capacity grows by at least half, stays a multiple of the step not
// below the size, and the bytes survive each growth.
TEST(StreamTest, MemoryStreamGrowthIsGeometric) {
  // Step 1 allows any capacity, so only the growth rule limits how often the buffer is
  // reallocated.
  for (const uint32_t step : {64u, 100u, 1u}) {
    SCOPED_TRACE(step);
    CEBMemoryStream m(step);
    const std::string bytes = Pattern(200000);
    std::vector<int32_t> capacities;
    // Writes go 7 bytes at a time: 28571 full writes, then 3 bytes.
    for (size_t i = 0; i < bytes.size(); i += 7) {
      const int32_t count = static_cast<int32_t>(std::min<size_t>(7, bytes.size() - i));
      ASSERT_EQ(m.Write(bytes.data() + i, count), count);
      // Each new capacity is recorded once, so the list holds the distinct growth steps in order.
      if (capacities.empty() || capacities.back() != m.GetCapacity())
        capacities.push_back(m.GetCapacity());
      ASSERT_GE(m.GetCapacity(), m.GetSize());
      ASSERT_EQ(m.GetCapacity() % static_cast<int32_t>(step), 0);
    }
    for (size_t i = 1; i < capacities.size(); ++i)
      EXPECT_GE(capacities[i], capacities[i - 1] + capacities[i - 1] / 2) << i;
    EXPECT_LT(capacities.size(), 40u);
    EXPECT_EQ(m.GetSize(), 200000);
    EXPECT_EQ(m.GetPosition(), 200000);
    m.SetPosition(0);
    EXPECT_EQ(ReadAll(m), bytes);

    // SetSize grows the same way and keeps the bytes below the old size.
    const int32_t before = m.GetCapacity();
    // One byte past the capacity forces a growth under the same rule.
    m.SetSize(before + 1);
    EXPECT_GE(m.GetCapacity(), before + before / 2);
    EXPECT_EQ(m.GetSize(), before + 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(m.GetBuffer()), bytes.size()), bytes);
  }
}

TEST(StreamTest, StreamCopiesTakeTheRestOfTheSource) {
  const std::string text = Pattern(1000);
  CEBStringStream source(text.c_str());
  source.SetPosition(300);
  // Copying a stream takes bytes from the source's position to its end: 1001 - 300 = 701, and the
  // copy starts at position 0.
  CEBMemoryStream rest(source);
  EXPECT_EQ(rest.GetPosition(), 0);
  EXPECT_EQ(rest.GetSize(), 701); // with the terminator
  EXPECT_EQ(ReadAll(rest), text.substr(300) + std::string(1, '\0'));

  CEBMemoryStream whole(text.data(), 1000);
  whole.SetPosition(10);
  // A copy of a memory stream keeps the source's position and size.
  CEBMemoryStream copy(whole);
  EXPECT_EQ(copy.GetPosition(), 10);
  EXPECT_EQ(copy.GetSize(), 1000);

  CEBMemoryStream assigned;
  assigned.Write("junk", 4);
  source.SetPosition(990);
  // Assignment drops the old junk and takes the 11 bytes from position 990, terminator included.
  assigned = source;
  EXPECT_EQ(assigned.GetPosition(), 0);
  EXPECT_EQ(ReadAll(assigned), text.substr(990) + std::string(1, '\0'));

  CEBMemoryStream target;
  whole.SetPosition(0);
  // Reading into a stream moves everything from the position onward and returns the count. A
  // second call finds nothing left.
  EXPECT_EQ(whole.Read(&target), 1000);
  EXPECT_EQ(whole.Read(&target), 0);
  target.SetPosition(0);
  EXPECT_EQ(ReadAll(target), text);
}

TEST(StreamTest, FileStreamWritesAndReadsBack) {
  zntest::TempDir temp;
  const CEBString path(temp.file("data.bin").c_str());
  const std::string bytes = Pattern(700);
  {
    CEBFileStream f;
    EXPECT_FALSE(f.IsOpen());
    ASSERT_TRUE(f.Open(path, CEBFileStream::ModeWrite));
    CEBStringStream source(bytes.c_str());
    // The string stream supplies 700 letters plus the terminator, 701 bytes. Leaving the block
    // closes the file before it is read back.
    EXPECT_EQ(f.Write(&source), 701);
  }
  EXPECT_EQ(zntest::readFile(temp.file("data.bin")), bytes + std::string(1, '\0'));

  CEBFileStream f;
  ASSERT_TRUE(f.Open(path, CEBFileStream::ModeRead));
  f.SetPosition(100);
  EXPECT_EQ(f.GetSize(), 701);
  EXPECT_EQ(f.GetPosition(), 100);
  char buffer[5];
  EXPECT_EQ(f.Read(buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), bytes.substr(100, 5));
  // A stream opened for reading only returns 0 from Write.
  EXPECT_EQ(f.Write("x", 1), 0);
  EXPECT_EQ(f.Read(buffer, 0), 0);
  // Unlike the memory streams, a file stream returns -1 for a negative position instead of
  // clamping it.
  EXPECT_EQ(f.SetPosition(-1), -1);
  CEBMemoryStream copy;
  f.SetPosition(0);
  EXPECT_EQ(copy.Write(&f), 701);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(copy.GetBuffer()), 700), bytes);
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  // Once closed, the stream reports size -1 and reads nothing.
  EXPECT_EQ(f.GetSize(), -1);
  EXPECT_EQ(f.Read(buffer, 5), 0);
}

TEST(StreamTest, FileStreamSwitchesBetweenWritingAndReading) {
  zntest::TempDir temp;
  CEBFileStream f;
  ASSERT_TRUE(f.Open(temp.file("rw.bin").c_str(), CEBFileStream::ModeWriteRead));
  f.Write("hello world", 11);
  f.SetPosition(6);
  char buffer[5];
  ASSERT_EQ(f.Read(buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "world");
  f.SetPosition(0);
  ASSERT_EQ(f.Read(buffer, 5), 5);
  // Straight from reading to writing, and back, without a seek of our own.
  EXPECT_EQ(f.Write("_", 1), 1);
  EXPECT_EQ(f.Read(buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "world");
  f.Close();
  // The one-byte write at position 5 replaced the space.
  EXPECT_EQ(zntest::readFile(temp.file("rw.bin")), "hello_world");
}

TEST(StreamTest, FileStreamOpenFailures) {
  zntest::TempDir temp;
  CEBFileStream f;
  EXPECT_FALSE(f.Open(temp.file("missing.bin").c_str(), CEBFileStream::ModeRead));
  // The test expects Open to reject this mode value.
  EXPECT_FALSE(f.Open(temp.file("x.bin").c_str(), 6));
  EXPECT_FALSE(f.Open(CEBString(""), CEBFileStream::ModeWrite));
  EXPECT_FALSE(f.Open(temp.file("no/such/folder.bin").c_str(), CEBFileStream::ModeWrite));
  // Append mode creates a.bin. Reopening the same stream in append-read mode adds after ab, and
  // reading from 0 sees both writes.
  ASSERT_TRUE(f.Open(temp.file("a.bin").c_str(), CEBFileStream::ModeAppend));
  f.Write("ab", 2);
  ASSERT_TRUE(f.Open(temp.file("a.bin").c_str(), CEBFileStream::ModeAppendRead));
  f.Write("cd", 2);
  f.SetPosition(0);
  EXPECT_EQ(ReadAll(f), "abcd");
}

// A reader must never wait on a pipe or read a device without end.
TEST(StreamTest, ReadingRefusesWhatIsNotARegularFileAtOnce) {
  zntest::TempDir temp;
  temp.write("scene.zn2", "x");
  const std::string fifo = temp.file("pipe.zn2");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(temp.file("scene.zn2").c_str(), temp.file("link.zn2").c_str()), 0);
  struct Case {
    std::string path;
    std::string why;
  };
  const Case cases[] = {
      {temp.file("scene.zn2"), ""},
      {temp.file("link.zn2"), ""},
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {temp.dir(), "not a regular file"},
      {temp.file("missing.zn2"), "No such file or directory"},
  };
  for (const auto &c : cases) {
    // The reason is empty for readable files, including a symlink to one, and Open must succeed
    // exactly when the reason is empty.
    EXPECT_EQ(CEBFileStream::WhyNotReadable(c.path.c_str()), c.why) << c.path;
    CEBFileStream f;
    EXPECT_EQ(f.Open(c.path.c_str(), CEBFileStream::ModeRead), c.why.empty()) << c.path;
  }
}

TEST(StreamTest, IsFileFindsFilesFoldersAndWildcards) {
  zntest::TempDir temp;
  temp.write("Plugins/One.znx", "1");
  temp.write("Plugins/Two.znx", "2");
  temp.write("Plugins/readme.txt", "r");
  const std::string dir = temp.dir();
  struct Case {
    std::string path;
    bool found;
  };
  // Matching is case-sensitive and accepts * and ? in the last part. A folder is found with or
  // without a trailing slash.
  const Case cases[] = {
      {dir + "Plugins/One.znx", true},  {dir + "Plugins", true},          {dir + "Plugins/", true},
      {dir + "Plugins/*.znx", true},    {dir + "Plugins/T?o.znx", true},  {dir + "Plugins/*.dll", false},
      {dir + "Plugins/one.znx", false}, {dir + "Plugins/Three.znx", false}, {dir + "None/*", false},
      {"", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CEBFileStream::IsFile(c.path.c_str()), c.found) << c.path;
}

} // namespace
