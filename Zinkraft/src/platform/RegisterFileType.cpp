#include "RegisterFileType.h"

#include "CEBLog.h"
#include "CEBPathConverter.h"
#include "CEBSaveFileStream.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Written { Unchanged, Changed, Failed };

// Writes the file only when its bytes differ, so that a start that finds
// everything in place touches nothing.
Written writeIfChanged(const fs::path &path, std::string_view bytes) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == bytes)
        return Written::Unchanged;
    }
  }
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  CEBSaveFileStream stream;
  if (error || !stream.Open(CEBString(path.c_str())) ||
      stream.Write(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()) ||
      !stream.Commit()) {
    CEBLog::Info(CEBString("Could not write [") + CEBString(path.c_str()) + "]");
    return Written::Failed;
  }
  return Written::Changed;
}

std::string mimeTypeOf(std::string_view progId) {
  std::string type = "application/x-";
  for (const char c : progId)
    type += c == '.' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type;
}

QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string mimePackage(const std::string &type, const std::string &iconName, std::string_view extension,
                        std::string_view description) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
  xml.writeStartElement(QStringLiteral("mime-info"));
  xml.writeStartElement(QStringLiteral("mime-type"));
  xml.writeAttribute(QStringLiteral("type"), qt(type));
  xml.writeTextElement(QStringLiteral("comment"), qt(description));
  xml.writeEmptyElement(QStringLiteral("icon"));
  xml.writeAttribute(QStringLiteral("name"), qt(iconName));
  // The program opens only the extension as written.
  xml.writeEmptyElement(QStringLiteral("glob"));
  xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + qt(extension));
  xml.writeAttribute(QStringLiteral("case-sensitive"), QStringLiteral("true"));
  xml.writeEndDocument();
  return bytes.toStdString();
}

// Each picture of the .ico as a PNG of its size in the hicolor theme; a
// missing or unreadable icon is left out.
void writeIcons(const fs::path &dataHome, const std::string &iconName, std::string_view iconPath, int iconIndex) {
  // An .ico file holds one icon (in several sizes).
  if (iconIndex != 0)
    return;
  QImageReader reader(qt(iconPath));
  const int count = std::max(reader.imageCount(), 1);
  for (int i = 0; i < count; ++i) {
    if (!reader.jumpToImage(i) && i > 0)
      break;
    const QImage image = reader.read();
    if (image.isNull())
      break;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
      continue;
    const std::string size = std::to_string(image.width()) + "x" + std::to_string(image.height());
    writeIfChanged(dataHome / "icons/hicolor" / size / "mimetypes" / (iconName + ".png"), png.toStdString());
  }
}

// The program's path as one argument of a desktop file's Exec key: quoted,
// with the quoting's and the key's own escapes.
std::string execArgument(std::string_view path) {
  std::string quoted = "\"";
  for (const char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (const char c : quoted) {
    switch (c) {
    case '%': value += "%%"; break;
    case '\\': value += "\\\\"; break;
    case '\n': value += "\\n"; break;
    case '\t': value += "\\t"; break;
    case '\r': value += "\\r"; break;
    default: value += c;
    }
  }
  return value;
}

// The types that the desktop file lists already, so that each registration
// adds its own beside the others.
std::vector<std::string> listedTypes(const fs::path &desktopFile) {
  std::vector<std::string> types;
  std::ifstream in(desktopFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("MimeType=", 0) != 0)
      continue;
    std::string_view rest = std::string_view(line).substr(9);
    while (!rest.empty()) {
      const auto end = std::min(rest.find(';'), rest.size());
      if (end > 0)
        types.emplace_back(rest.substr(0, end));
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    break;
  }
  return types;
}

std::string desktopEntry(const std::string &program, const std::vector<std::string> &types) {
  std::string text = "[Desktop Entry]\nType=Application\nName=Zinkraft\nExec=" + execArgument(program) +
                     " %f\nMimeType=";
  for (const std::string &type : types)
    text += type + ";";
  // Only the files' "Open with" lists it, as the registration did.
  text += "\nNoDisplay=true\nTerminal=false\n";
  return text;
}

void updateMimeDatabase(const fs::path &mimeFolder) {
  // Detached and silent: start-up never waits for it, and a missing tool
  // only leaves the database as it was.
  QProcess process;
  process.setProgram(QStringLiteral("update-mime-database"));
  process.setArguments({QString::fromStdString(mimeFolder.string())});
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.startDetached();
}

// RegisterFileType without the database's rebuild: rebuild receives the
// MIME folder when one is due, so that several types share one rebuild.
bool registerFileType(std::string_view extension, std::string_view progId, std::string_view description,
                      std::string_view iconPath, int iconIndex, bool overwrite, fs::path &rebuild) {
  if (extension.starts_with('.'))
    extension.remove_prefix(1);
  const fs::path dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
  if (extension.empty() || progId.empty() || dataHome.empty())
    return false;
  const std::string type = mimeTypeOf(progId);
  std::string iconName = type;
  std::replace(iconName.begin(), iconName.end(), '/', '-');

  const fs::path mimeFolder = dataHome / "mime";
  const fs::path package = mimeFolder / "packages" / (std::string(progId) + ".xml");
  std::error_code error;
  if (!overwrite && fs::exists(package, error))
    return false;
  writeIcons(dataHome, iconName, iconPath, iconIndex);
  const Written packageWritten = writeIfChanged(package, mimePackage(type, iconName, extension, description));
  if (packageWritten == Written::Failed)
    return false;

  const fs::path desktopFile = dataHome / "applications" / "zinkraft.desktop";
  std::vector<std::string> types = listedTypes(desktopFile);
  if (std::find(types.begin(), types.end(), type) == types.end())
    types.push_back(type);
  // The link as it is: CEBPathConverter::GetModulePath turns a '\' of a
  // folder's name into '/'.
  const std::string program = fs::read_symlink("/proc/self/exe", error).string();
  const bool desktopWritten = !error && writeIfChanged(desktopFile, desktopEntry(program, types)) != Written::Failed;

  if (packageWritten == Written::Changed || !fs::exists(mimeFolder / "mime.cache", error))
    rebuild = mimeFolder;
  return desktopWritten;
}

} // namespace

bool RegisterFileType(std::string_view extension, std::string_view progId, std::string_view description,
                      std::string_view iconPath, int iconIndex, bool overwrite) {
  fs::path rebuild;
  const bool registered = registerFileType(extension, progId, description, iconPath, iconIndex, overwrite, rebuild);
  if (!rebuild.empty())
    updateMimeDatabase(rebuild);
  return registered;
}

void RegisterZinkraftFileTypes() {
  struct FileType {
    const char *extension;
    const char *progId;
    const char *description;
  };
  static constexpr FileType kTypes[] = {
      {".zn2", "Zinkraft2.Document", "Zinkraft 2 Document"},
      {".znr", "Zinkraft2resource.Document", "Zinkraft 2 Resource Document"},
  };
  const CEBString icon = ebGetComputerPath().RelToAbs(CEBString("UI/Zinkraft2Scene.ico"));
  // One rebuild after both packages: two at once would write the same files.
  fs::path rebuild;
  for (const FileType &fileType : kTypes)
    if (!registerFileType(fileType.extension, fileType.progId, fileType.description, icon.GetView(), 0, true, rebuild))
      CEBLog::Info("Could not register Zinkraft 3.0 file type");
  if (!rebuild.empty())
    updateMimeDatabase(rebuild);
}
