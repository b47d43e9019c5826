#pragma once

// What the SWF tests share: a stream's bytes with its blocks in place, hex
// text to compare them by, and (where the reader's folder is defined) a
// film as the independent reader reads it.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "SWFStream.h"
#include "SWFTag.h"

namespace swftest {

inline std::vector<uint8_t> Flatten(const SWFStream &stream) {
  const auto bytes = stream.GetBytes();
  std::vector<uint8_t> out;
  size_t done = 0;
  for (const SWFStream::Block &block : stream.GetBlocks()) {
    out.insert(out.end(), bytes.begin() + done, bytes.begin() + block.m_Position);
    out.insert(out.end(), block.m_pData, block.m_pData + block.m_Length);
    done = block.m_Position;
  }
  out.insert(out.end(), bytes.begin() + done, bytes.end());
  return out;
}

inline std::string Hex(std::span<const uint8_t> bytes) {
  std::string text;
  char part[4];
  for (const uint8_t b : bytes) {
    std::snprintf(part, sizeof part, text.empty() ? "%02X" : " %02X", b);
    text += part;
  }
  return text;
}

// A record or field written into a stream of its own, aligned.
template <class F> std::string RecordHex(F &&write) {
  SWFStream stream;
  write(stream);
  stream.Align();
  return Hex(Flatten(stream));
}

// A tag's header and body as the film holds them.
inline std::string TagHex(SWFTag &tag) {
  SWFStream stream;
  tag.Write(stream);
  return Hex(Flatten(stream));
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path &path) {
  std::vector<uint8_t> bytes;
  if (std::FILE *file = std::fopen(path.c_str(), "rb")) {
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
      bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
  }
  return bytes;
}

#ifdef ZN_SWF_READER_DIR
// The reader's JSON of a film; fails the test when the reader is missing.
inline QJsonObject ReadWithPeer(const std::filesystem::path &film) {
  const std::filesystem::path dir = ZN_SWF_READER_DIR;
  if (!std::filesystem::exists(dir / "node_modules/swf-parser/package.json") || !std::filesystem::exists(dir / "swfjson.mjs")) {
    // The set-up tried and the registry was out of reach: say so instead of failing a
    // machine without network access (the writer's own byte tests still run).
    if (std::FILE *failed = std::fopen((dir / "install-failed.txt").c_str(), "r")) {
      char reason[512] = {};
      const size_t n = std::fread(reason, 1, sizeof reason - 1, failed);
      std::fclose(failed);
      return {{"unavailable", QString::fromUtf8(reason, static_cast<qsizetype>(n))}};
    }
    ADD_FAILURE() << "The SWF reader is not installed in [" << dir.string()
                  << "]: run ./test.sh, or scripts/setup.sh's zn_install_test_peers";
    return {};
  }
  const std::string command = "node '" + (dir / "swfjson.mjs").string() + "' '" + film.string() + "' 2>&1";
  std::string output;
  if (std::FILE *pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
      output.append(buffer, n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << output;
  } else {
    ADD_FAILURE() << "node could not be started";
  }
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(output), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << output.substr(0, 2000);
  return document.object();
}

// The reader's values as compact JSON text, to compare with what was built.
inline std::string Json(const QJsonValue &value) {
  if (value.isObject())
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
  if (value.isArray())
    return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
  return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

#endif

} // namespace swftest
