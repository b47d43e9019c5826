#pragma once

// xmllint's complaints about an XML file (empty when it is valid), read
// offline through the DTD catalogue that Debian installs.

#include <cstdio>
#include <filesystem>
#include <string>

namespace z3test {

inline std::string XmlLintComplaints(const std::filesystem::path &path, bool validate = true) {
  const std::string command = "XML_CATALOG_FILES=/usr/share/xml/w3c-sgml-lib/schema/dtd/catalog.xml xmllint " +
                              std::string(validate ? "--valid " : "") + "--nonet --noout '" + path.string() +
                              "' 2>&1";
  std::FILE *pipe = popen(command.c_str(), "r");
  if (!pipe)
    return "xmllint cannot run";
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe))
    output += buffer;
  const int status = pclose(pipe);
  return status == 0 ? output : output + " (exit " + std::to_string(status) + ")";
}

} // namespace z3test
