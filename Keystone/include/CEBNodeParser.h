#pragma once

#include "CEBArray.h"
#include "CEBPathConverter.h"
#include "CEBString.h"
#include "KeystoneExport.h"

#include <cstdint>
#include <memory>
#include <string_view>

class CEBStream;

// Reads and writes the node text format over a stream.
//
// A node is a header, "{", values and child nodes, "}". Values are separated
// by ", "; strings stand in double quotes, a double quote inside the text
// written twice. The writer ends every line with CR LF and indents two spaces
// per open node:
//
//   Zinkraft {
//     Version { "3.0" }
//     Data { 0.5, 1, -2 }
//   }
//
// Reading loads the whole stream into memory at Open and then works by index
// over that buffer. Writing hands each header, brace and value with its
// separator to the stream in one write. Every failure is reported by a false
// result; the parser logs nothing, and the code that reads a file names it in
// its own message. Numbers are written and read the same whatever the process
// locale.
//
// Reading: GetType tells what comes next (1 node, 2 number, 3 string, 0 the
// end of the node or of the text); ReadNodeHeader, EnterNode, the values,
// LeaveNode. Writing: WriteNodeHeader, EnterNode(multiLine), the values with
// last set on the final one of each node, LeaveNode(multiLine).
class KEYSTONE_API CEBNodeParser {
public:
  // Item classes that GetType reports.
  enum : uint32_t { TypeNone = 0, TypeNode = 1, TypeNumber = 2, TypeString = 3 };

  CEBNodeParser();
  // Opens at once; callers that must know whether it worked call Open.
  CEBNodeParser(CEBStream *stream, bool read, bool rewind);
  CEBNodeParser(const CEBNodeParser &) = delete;
  CEBNodeParser &operator=(const CEBNodeParser &) = delete;
  virtual ~CEBNodeParser();

  // read: the whole stream (from its position, or from 0 with rewind) is
  // loaded; false when fewer bytes than its size come back or its size cannot
  // be told. The parser never closes or frees the stream.
  bool Open(CEBStream *stream, bool read, bool rewind);
  void Close();
  bool IsOpen() const { return m_pStream != nullptr; }

  // The read position; SetPosition does not check it (reads at or beyond the
  // end see the end of the text).
  uint32_t GetPosition() const { return m_Position; }
  void SetPosition(uint32_t position) { m_Position = position; }
  // Bytes of text held for reading.
  uint32_t GetSize() const { return m_Size; }
  // Path-name values are converted through this converter (its base folder
  // is empty until a caller sets it).
  CEBPathConverter *GetPathConverter() { return &m_PathConverter; }

  // --- Reading structure -------------------------------------------------
  // Skips white space and tells the class of the next item.
  uint32_t GetType();
  // The text up to the next "{" (at most 255 characters, spaces trimmed, not
  // empty); the position is left on the "{". Does not skip white space first.
  bool ReadNodeHeader(CEBString &header);
  // True when the header read equals name ignoring case; consumed either way.
  bool ReadNodeHeader(CEBString &header, const CEBString &name);
  bool ReadNodeHeader(CEBString &header, const char *name);
  // As ReadNodeHeader, the position always restored.
  bool PeekNodeHeader(CEBString &header);
  bool PeekNodeHeader(CEBString &header, const CEBString &name);
  bool IsNodeHeader(const CEBString &name);
  // Past the next "{" (whatever stands before it); false at the end.
  bool EnterNode();
  // Past the next "}" without counting nested nodes: unread values are
  // skipped; an unread child node stops it at the child's "}".
  bool LeaveNode();
  // Enters the next node and goes on, counting braces, until the depth is the
  // depth before the call plus levels: 0 skips one node whole, -1 also leaves
  // the enclosing node.
  bool SkipNode(int32_t levels);
  int32_t GetDepth() const { return m_Depth; }

  // --- Writing structure -------------------------------------------------
  // Two spaces per open node, the name, a space.
  bool WriteNodeHeader(const CEBString &name);
  // "{" and CR LF for a multi-line node, "{ " for a one-line node.
  bool EnterNode(bool multiLine);
  // The indentation of the remaining depth for a multi-line node, "}", CR LF.
  bool LeaveNode(bool multiLine);

  // --- Values ----------------------------------------------------------
  // Each family reads one value, a run of count values, or appends to an
  // array while values follow (the values read before a failure stay); the
  // named forms read the one-line node "name { ... }" (a name given as plain
  // text is compared as it stands, with no string made of it; a null name
  // reads as empty). Writers take a last
  // flag: ", " follows a value unless it is the last of its node, which is
  // followed by one space; the named forms write "name { ... }" and CR LF.

  bool ReadBOOL(bool &value);
  bool ReadBOOL(bool *values, uint32_t count);
  bool ReadBOOL(CEBArray<bool> *values);
  bool ReadBOOL(const CEBString &name, bool &value);
  bool ReadBOOL(const CEBString &name, bool *values, uint32_t count);
  bool ReadBOOL(const CEBString &name, CEBArray<bool> *values);
  bool ReadBOOL(const char *name, bool &value);
  bool ReadBOOL(const char *name, bool *values, uint32_t count);
  bool ReadBOOL(const char *name, CEBArray<bool> *values);

  // The first character of a string value; no writer produces them.
  bool ReadCHAR(char &value);
  bool ReadCHAR(char *values, uint32_t count);
  bool ReadCHAR(CEBArray<char> *values);
  bool ReadCHAR(const CEBString &name, char &value);
  bool ReadCHAR(const CEBString &name, char *values, uint32_t count);
  bool ReadCHAR(const CEBString &name, CEBArray<char> *values);
  bool ReadCHAR(const char *name, char &value);
  bool ReadCHAR(const char *name, char *values, uint32_t count);
  bool ReadCHAR(const char *name, CEBArray<char> *values);

  bool ReadF32(float &value);
  bool ReadF32(float *values, uint32_t count);
  bool ReadF32(CEBArray<float> *values);
  bool ReadF32(const CEBString &name, float &value);
  bool ReadF32(const CEBString &name, float *values, uint32_t count);
  bool ReadF32(const CEBString &name, CEBArray<float> *values);
  bool ReadF32(const char *name, float &value);
  bool ReadF32(const char *name, float *values, uint32_t count);
  bool ReadF32(const char *name, CEBArray<float> *values);

  bool ReadF64(double &value);
  bool ReadF64(double *values, uint32_t count);
  bool ReadF64(CEBArray<double> *values);
  bool ReadF64(const CEBString &name, double &value);
  bool ReadF64(const CEBString &name, double *values, uint32_t count);
  bool ReadF64(const CEBString &name, CEBArray<double> *values);
  bool ReadF64(const char *name, double &value);
  bool ReadF64(const char *name, double *values, uint32_t count);
  bool ReadF64(const char *name, CEBArray<double> *values);

  // Read as a 16-bit number and clamped to -128 ... 127.
  bool ReadS8(int8_t &value);
  bool ReadS8(int8_t *values, uint32_t count);
  bool ReadS8(CEBArray<int8_t> *values);
  bool ReadS8(const CEBString &name, int8_t &value);
  bool ReadS8(const CEBString &name, int8_t *values, uint32_t count);
  bool ReadS8(const CEBString &name, CEBArray<int8_t> *values);
  bool ReadS8(const char *name, int8_t &value);
  bool ReadS8(const char *name, int8_t *values, uint32_t count);
  bool ReadS8(const char *name, CEBArray<int8_t> *values);

  bool ReadS16(int16_t &value);
  bool ReadS16(int16_t *values, uint32_t count);
  bool ReadS16(CEBArray<int16_t> *values);
  bool ReadS16(const CEBString &name, int16_t &value);
  bool ReadS16(const CEBString &name, int16_t *values, uint32_t count);
  bool ReadS16(const CEBString &name, CEBArray<int16_t> *values);
  bool ReadS16(const char *name, int16_t &value);
  bool ReadS16(const char *name, int16_t *values, uint32_t count);
  bool ReadS16(const char *name, CEBArray<int16_t> *values);

  bool ReadS32(int32_t &value);
  bool ReadS32(int32_t *values, uint32_t count);
  bool ReadS32(CEBArray<int32_t> *values);
  bool ReadS32(const CEBString &name, int32_t &value);
  bool ReadS32(const CEBString &name, int32_t *values, uint32_t count);
  bool ReadS32(const CEBString &name, CEBArray<int32_t> *values);
  bool ReadS32(const char *name, int32_t &value);
  bool ReadS32(const char *name, int32_t *values, uint32_t count);
  bool ReadS32(const char *name, CEBArray<int32_t> *values);

  // Read as an unsigned 16-bit number and clamped to at most 255.
  bool ReadU8(uint8_t &value);
  bool ReadU8(uint8_t *values, uint32_t count);
  bool ReadU8(CEBArray<uint8_t> *values);
  bool ReadU8(const CEBString &name, uint8_t &value);
  bool ReadU8(const CEBString &name, uint8_t *values, uint32_t count);
  bool ReadU8(const CEBString &name, CEBArray<uint8_t> *values);
  bool ReadU8(const char *name, uint8_t &value);
  bool ReadU8(const char *name, uint8_t *values, uint32_t count);
  bool ReadU8(const char *name, CEBArray<uint8_t> *values);

  bool ReadU16(uint16_t &value);
  bool ReadU16(uint16_t *values, uint32_t count);
  bool ReadU16(CEBArray<uint16_t> *values);
  bool ReadU16(const CEBString &name, uint16_t &value);
  bool ReadU16(const CEBString &name, uint16_t *values, uint32_t count);
  bool ReadU16(const CEBString &name, CEBArray<uint16_t> *values);
  bool ReadU16(const char *name, uint16_t &value);
  bool ReadU16(const char *name, uint16_t *values, uint32_t count);
  bool ReadU16(const char *name, CEBArray<uint16_t> *values);

  bool ReadU32(uint32_t &value);
  bool ReadU32(uint32_t *values, uint32_t count);
  bool ReadU32(CEBArray<uint32_t> *values);
  bool ReadU32(const CEBString &name, uint32_t &value);
  bool ReadU32(const CEBString &name, uint32_t *values, uint32_t count);
  bool ReadU32(const CEBString &name, CEBArray<uint32_t> *values);
  bool ReadU32(const char *name, uint32_t &value);
  bool ReadU32(const char *name, uint32_t *values, uint32_t count);
  bool ReadU32(const char *name, CEBArray<uint32_t> *values);

  bool ReadString(CEBString &value);
  bool ReadString(CEBString *values, uint32_t count);
  bool ReadString(CEBArray<CEBString> *values);
  bool ReadString(const CEBString &name, CEBString &value);
  bool ReadString(const CEBString &name, CEBString *values, uint32_t count);
  bool ReadString(const CEBString &name, CEBArray<CEBString> *values);
  bool ReadString(const char *name, CEBString &value);
  bool ReadString(const char *name, CEBString *values, uint32_t count);
  bool ReadString(const char *name, CEBArray<CEBString> *values);

  // A string made absolute by the parser's path converter.
  bool ReadPathName(CEBString &value);
  bool ReadPathName(CEBString *values, uint32_t count);
  bool ReadPathName(CEBArray<CEBString> *values);
  bool ReadPathName(const CEBString &name, CEBString &value);
  bool ReadPathName(const CEBString &name, CEBString *values, uint32_t count);
  bool ReadPathName(const CEBString &name, CEBArray<CEBString> *values);
  bool ReadPathName(const char *name, CEBString &value);
  bool ReadPathName(const char *name, CEBString *values, uint32_t count);
  bool ReadPathName(const char *name, CEBArray<CEBString> *values);

  // "true" or "false", quoted.
  bool WriteBOOL(bool value, bool last);
  bool WriteBOOL(const bool *values, uint32_t count, bool last);
  bool WriteBOOL(const CEBArray<bool> *values, bool last);
  bool WriteBOOL(const CEBString &name, bool value);
  bool WriteBOOL(const char *name, bool value) { return WriteBOOL(CEBString(name), value); }
  bool WriteBOOL(const CEBString &name, const bool *values, uint32_t count);
  bool WriteBOOL(const CEBString &name, const CEBArray<bool> *values);

  // "%g" with the fewest significant digits, six at least, that read back as
  // the same value of the type: 0.1f is "0.1", 1.0f / 3 is "0.33333334".
  bool WriteF32(float value, bool last);
  bool WriteF32(const float *values, uint32_t count, bool last);
  bool WriteF32(const CEBArray<float> *values, bool last);
  bool WriteF32(const CEBString &name, float value);
  bool WriteF32(const CEBString &name, const float *values, uint32_t count);
  bool WriteF32(const CEBString &name, const CEBArray<float> *values);

  // The same for a 64-bit value: up to 17 significant digits.
  bool WriteF64(double value, bool last);
  bool WriteF64(const double *values, uint32_t count, bool last);
  bool WriteF64(const CEBArray<double> *values, bool last);
  bool WriteF64(const CEBString &name, double value);
  bool WriteF64(const CEBString &name, const double *values, uint32_t count);
  bool WriteF64(const CEBString &name, const CEBArray<double> *values);

  bool WriteS8(int8_t value, bool last);
  bool WriteS8(const int8_t *values, uint32_t count, bool last);
  bool WriteS8(const CEBArray<int8_t> *values, bool last);
  bool WriteS8(const CEBString &name, int8_t value);
  bool WriteS8(const CEBString &name, const int8_t *values, uint32_t count);
  bool WriteS8(const CEBString &name, const CEBArray<int8_t> *values);

  bool WriteS16(int16_t value, bool last);
  bool WriteS16(const int16_t *values, uint32_t count, bool last);
  bool WriteS16(const CEBArray<int16_t> *values, bool last);
  bool WriteS16(const CEBString &name, int16_t value);
  bool WriteS16(const CEBString &name, const int16_t *values, uint32_t count);
  bool WriteS16(const CEBString &name, const CEBArray<int16_t> *values);

  bool WriteS32(int32_t value, bool last);
  bool WriteS32(const int32_t *values, uint32_t count, bool last);
  bool WriteS32(const CEBArray<int32_t> *values, bool last);
  bool WriteS32(const CEBString &name, int32_t value);
  bool WriteS32(const CEBString &name, const int32_t *values, uint32_t count);
  bool WriteS32(const CEBString &name, const CEBArray<int32_t> *values);

  bool WriteU8(uint8_t value, bool last);
  bool WriteU8(const uint8_t *values, uint32_t count, bool last);
  bool WriteU8(const CEBArray<uint8_t> *values, bool last);
  bool WriteU8(const CEBString &name, uint8_t value);
  bool WriteU8(const CEBString &name, const uint8_t *values, uint32_t count);
  bool WriteU8(const CEBString &name, const CEBArray<uint8_t> *values);

  bool WriteU16(uint16_t value, bool last);
  bool WriteU16(const uint16_t *values, uint32_t count, bool last);
  bool WriteU16(const CEBArray<uint16_t> *values, bool last);
  bool WriteU16(const CEBString &name, uint16_t value);
  bool WriteU16(const CEBString &name, const uint16_t *values, uint32_t count);
  bool WriteU16(const CEBString &name, const CEBArray<uint16_t> *values);

  bool WriteU32(uint32_t value, bool last);
  bool WriteU32(const uint32_t *values, uint32_t count, bool last);
  bool WriteU32(const CEBArray<uint32_t> *values, bool last);
  bool WriteU32(const CEBString &name, uint32_t value);
  bool WriteU32(const CEBString &name, const uint32_t *values, uint32_t count);
  bool WriteU32(const CEBString &name, const CEBArray<uint32_t> *values);

  // The text in double quotes, a double quote inside it doubled.
  bool WriteString(const CEBString &value, bool last);
  bool WriteString(const CEBString *values, uint32_t count, bool last);
  bool WriteString(const CEBArray<CEBString> *values, bool last);
  bool WriteString(const CEBString &name, const CEBString &value);
  bool WriteString(const CEBString &name, const char *value) { return WriteString(name, CEBString(value)); }
  bool WriteString(const CEBString &name, const CEBString *values, uint32_t count);
  bool WriteString(const CEBString &name, const CEBArray<CEBString> *values);

  // A path made relative by the parser's path converter, as a string.
  bool WritePathName(const CEBString &value, bool last);
  bool WritePathName(const CEBString *values, uint32_t count, bool last);
  bool WritePathName(const CEBArray<CEBString> *values, bool last);
  bool WritePathName(const CEBString &name, const CEBString &value);
  bool WritePathName(const CEBString &name, const char *value) { return WritePathName(name, CEBString(value)); }
  bool WritePathName(const CEBString &name, const CEBString *values, uint32_t count);
  bool WritePathName(const CEBString &name, const CEBArray<CEBString> *values);

  // The empty value "*" (a null reference, for example).
  bool WriteEmpty(bool last);

  // A blob: the byte count, ", ", then "#", four characters per three bytes
  // and "#". On reading, length gives the room in buffer and receives the
  // count; a count larger than the room fails without storing a byte.
  bool WriteData(const void *bytes, uint32_t length);
  bool ReadData(void *buffer, uint32_t &length);
  bool WriteData(const CEBString &name, const void *bytes, uint32_t length);
  bool ReadData(const CEBString &name, void *buffer, uint32_t &length);
  bool ReadData(const char *name, void *buffer, uint32_t &length);

  // The node "Stream" holding the whole of source (from its start) byte for
  // byte; false when source gives no byte (the node is then left open).
  bool WriteStream(CEBStream *source);
  // Reads a "Stream" node and writes its embedded text into target: from the
  // first character inside up to, not including, the character before the
  // closing brace (the line end or indentation that the writer put there).
  bool ReadStream(CEBStream *target);

private:
  char Peek() const { return m_Position < m_Size ? m_pBuffer[m_Position] : '\0'; }
  void EatWhite() {
    while (m_Position < m_Size) {
      const char c = m_pBuffer[m_Position];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
        break;
      ++m_Position;
    }
  }
  // The trimmed header before the next brace, consumed; false when there is
  // none. MatchNodeHeader consumes it too and compares it with name ignoring
  // letter case, without making a string of it.
  bool ScanNodeHeader(std::string_view &header);
  bool MatchNodeHeader(std::string_view name);
  // The text between the double quotes of the string value at the position,
  // a doubled quote still doubled; consumes it and a comma that ends it. Not
  // a string: passes over the value and fails.
  bool ScanString(std::string_view &raw);
  // The trimmed text of the plain value at the position; consumes it and a
  // comma that ends it.
  bool ReadPlainString(const char *&text, uint32_t &length);
  // The plain value converted as the C library converts it into a long of
  // bits bits, then narrowed to T.
  template <class T>
  bool ReadInteger(T &value, bool isSigned, unsigned bits);
  // Index of the double quote that closes the string opened at open; m_Size
  // when the text ends first.
  uint32_t FindQuote(uint32_t open) const;
  // Past a quoted string or blob that begins at index, or index + 1.
  uint32_t SkipItem(uint32_t index) const;
  // Index of the next brace of either kind outside strings and blobs; m_Size
  // when there is none.
  uint32_t NextBrace(uint32_t from) const;
  // Index of the next brace of the kind asked for, passing over strings and
  // blobs; m_Size when there is none.
  uint32_t FindBrace(uint32_t from, char brace) const;
  // Index of the brace that closes the node entered just before from, given
  // as the depth to come back to; m_Size when the text ends first.
  uint32_t FindClosing(uint32_t from, int32_t &depth, int32_t target) const;
  bool Put(const char *text, std::size_t length);
  bool PutValue(const char *text, std::size_t length, bool last);
  bool PutString(const CEBString &text, bool last);

  CEBPathConverter m_PathConverter;
  CEBStream *m_pStream = nullptr;
  std::unique_ptr<char[]> m_pBuffer;
  uint32_t m_Size = 0;
  uint32_t m_Position = 0;
  int32_t m_Depth = 0;
};
