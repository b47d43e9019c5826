#include "ZnxSvgSceneExporter.h"

#include "internal/SharedIds.h"

#include <charconv>
#include <cstring>
#include <fstream>

#include "CEBData.h"
#include "CEBImagePath.h"
#include "CEBLog.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "CEBSaveFileStream.h"
#include "CEBSurface.h"
#include "ZnContext.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnNode.h"
#include "ZnSceneNode.h"
#include "ZnShader.h"

namespace {

using znx::ids::kSceneId;
using znx::ids::kCellId;
using znx::ids::kDummyId;
using znx::ids::kPathId;
using znx::ids::kPixelsPerUnit;
using znx::ids::kTranslationId;
using znx::ids::kRotationId;

constexpr uint32_t kPivotId = 1810, kShaderId = 1798, kImageId = 1805;

const char kAnimationEnd[] = "\" dur=\"4s\" additive=\"sum\" fill=\"freeze\"/>\n";

// "%f" without the locale: six decimals, a point.
void AppendNumber(std::string &out, double value) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  out.append(buffer, result.ptr);
}

// An attribute value: the characters that would end or break it escaped.
void AppendEscaped(std::string &out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
    case '"':
      out += "&quot;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '&':
      out += "&amp;";
      break;
    default:
      out += c;
    }
  }
}

// A picture's path as a reference: in the file's folders and name, what a
// reference would read as an escape, a query or a fragment is percent-encoded;
// an image number of the file stays its fragment.
std::string Reference(const std::string &path) {
  const CEBImagePath picture{CEBString(std::string_view(path))};
  std::string out;
  for (const char c : picture.GetFile().GetView()) {
    if (c == '%' || c == '#' || c == '?') {
      out += c == '%' ? "%25" : c == '#' ? "%23" : "%3F";
    } else {
      out += c;
    }
  }
  if (picture.HasImage())
    out += "#" + std::string(picture.GetImage().GetView());
  return out;
}

// Negated without a negative zero, which would be written "-0.000000".
double Minus(double value) { return value == 0 ? 0.0 : -value; }

std::string NameOf(ZnNode *node) { return std::string(node->GetName().GetView()); }

// The channel's value at time 0 as a buffer of its output; the deleter
// frees it through the channel.
struct Evaluated {
  ZnInterpolator *channel = nullptr;
  void *data = nullptr;
  explicit Evaluated(ZnInterpolator *ip) : channel(ip) {
    if (channel && (data = channel->NewOutputData()))
      channel->EvaluateOutput(0.0f, data);
  }
  ~Evaluated() {
    if (data)
      channel->DeleteOutputData(data);
  }
  Evaluated(const Evaluated &) = delete;
  Evaluated &operator=(const Evaluated &) = delete;
};

ZnInterpolator *Channel(ZnUnknown *object, uint32_t logicalId) {
  return object ? object->GetRecord().Find(logicalId) : nullptr;
}

// The object a reference channel holds at time 0; null when there is none.
template <class T> T *ReferenceAt0(ZnUnknown *object, uint32_t logicalId) {
  ZnInterpolator *channel = Channel(object, logicalId);
  if (!channel || channel->GetOutputDim() != 1 || channel->GetOutputDataSize() != sizeof(void *))
    return nullptr;
  Evaluated value(channel);
  return value.data ? dynamic_cast<T *>(*static_cast<CEBFactoryObject **>(value.data)) : nullptr;
}

// The image's path at time 0; false when it has none.
bool PathAt0(ZnImage *image, std::string &path) {
  ZnInterpolator *channel = Channel(image, kPathId);
  if (!channel || channel->GetOutputType() != CEBData::TypePATHNAME || channel->GetOutputDim() < 1)
    return false;
  Evaluated value(channel);
  if (!value.data)
    return false;
  path = std::string(static_cast<CEBString *>(value.data)->GetView());
  return true;
}

enum class Keys { Written, None, Unfit };

// The channel's keys when every one holds at least count doubles.
Keys DoubleKeys(ZnInterpolator *channel, uint32_t count, std::vector<const double *> &keys) {
  if (!channel)
    return Keys::Unfit;
  for (auto *item = channel->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem()) {
    const ZnKeyframe *key = item->GetO();
    if (!key || key->GetType() != CEBData::TypeF64 || key->GetCount() < count || !key->GetData())
      return Keys::Unfit;
    keys.push_back(static_cast<const double *>(key->GetData()));
  }
  // An empty list of values is an error to a viewer: no keys, no animation.
  return keys.empty() ? Keys::None : Keys::Written;
}

void Warn(ZnNode *cell, const char *what) {
  CEBLog::Warning(CEBString("[") + cell->GetName() + "] " + what);
}

class SvgText {
public:
  std::string out;

  void Node(ZnNode *node) {
    switch (node->GetClassId()) {
    case kSceneId:
      Document(node);
      break;
    case kDummyId:
      out += "<g id=\"";
      AppendEscaped(out, NameOf(node));
      out += "\">\n";
      Children(node);
      out += "</g>\n";
      break;
    case kCellId:
      Cell(node);
      break;
    default: {
      const CEBRepositoryEntry *entry = CEBRepository::GetEntry(node->GetClassId());
      const CEBString name = entry ? entry->GetPopularName() : node->GetClassNameA();
      CEBLog::Info("Cannot export [" + name + "] to SVG");
    }
    }
  }

private:
  void Children(ZnNode *node) {
    for (ZnNode *child = node->GetFirstChild(); child; child = child->GetNext())
      Node(child);
  }

  void Document(ZnNode *scene) {
    out += "<?xml version=\"1.0\" standalone=\"no\"?>\n"
           "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n"
           "  \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
           "<svg width=\"768\" height=\"576\" viewBox=\"-2.79 -2.1 5.58 4.2\" preserveAspectRatio=\"none\"\n"
           "     xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
           "<rect x=\"-2.79\" y=\"-2.1\" width=\"5.58\" height=\"4.2\" fill=\"black\"/>\n";
    Children(scene);
    out += "</svg>\n";
  }

  void Cell(ZnNode *cell) {
    auto *shader = ReferenceAt0<ZnShader>(cell, kShaderId);
    auto *image = ReferenceAt0<ZnImage>(shader, kImageId);
    std::string path;
    const CEBSurface *surface = image ? image->GetSurface() : nullptr;
    // Without a picture the image has no size; it keeps its place, motion
    // and children, and its reference when the path is known.
    if (!image || !PathAt0(image, path))
      Warn(cell, "has no image to export");
    else if (!surface)
      Warn(cell, "has no picture to export");
    const bool children = cell->GetFirstChild() != nullptr;
    // An image holds no children: a group carries the motion for both.
    if (children) {
      out += "<g>\n";
      Animations(cell);
    }
    // Centred on the node, as the cell draws its picture.
    const double width = surface ? surface->GetWidth() / kPixelsPerUnit : 0.0;
    const double height = surface ? surface->GetHeight() / kPixelsPerUnit : 0.0;
    out += "<image x=\"";
    AppendNumber(out, Minus(width / 2));
    out += "\" y=\"";
    AppendNumber(out, Minus(height / 2));
    out += "\" width=\"";
    AppendNumber(out, width);
    out += "\" height=\"";
    AppendNumber(out, height);
    out += "\"\n       xlink:href=\"";
    AppendEscaped(out, Reference(path));
    if (children) {
      out += "\"/>\n";
      Children(cell);
      out += "</g>\n";
    } else {
      out += "\">\n";
      Animations(cell);
      out += "</image>\n";
    }
  }

  void Animations(ZnNode *cell) {
    std::vector<const double *> keys;
    const Keys translation = DoubleKeys(Channel(cell, kTranslationId), 2, keys);
    if (translation == Keys::Written) {
      out += "<animateTransform attributeName=\"transform\" type=\"translate\" values=\"";
      for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i)
          out += ';';
        AppendNumber(out, keys[i][0]);
        out += ',';
        AppendNumber(out, Minus(keys[i][1]));
      }
      out += kAnimationEnd;
    } else if (translation == Keys::Unfit) {
      Warn(cell, "has no translation to export");
    }

    double pivot[2] = {0, 0};
    ZnInterpolator *pivotChannel = Channel(cell, kPivotId);
    if (pivotChannel && pivotChannel->GetOutputType() == CEBData::TypeF64 && pivotChannel->GetOutputDim() >= 2) {
      Evaluated value(pivotChannel);
      if (value.data)
        std::memcpy(pivot, value.data, sizeof pivot);
    } else {
      Warn(cell, "has no pivot point to export");
    }
    keys.clear();
    const Keys rotation = DoubleKeys(Channel(cell, kRotationId), 3, keys);
    if (rotation == Keys::Written) {
      out += "<animateTransform attributeName=\"transform\" type=\"rotate\" values=\"";
      for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i)
          out += ';';
        AppendNumber(out, -keys[i][2]);
        out += ',';
        AppendNumber(out, pivot[0]);
        out += ',';
        AppendNumber(out, Minus(pivot[1]));
      }
      out += kAnimationEnd;
    } else if (rotation == Keys::Unfit) {
      Warn(cell, "has no rotation to export");
    }
  }
};

} // namespace

bool ZnxSvgSceneExporter::Load(CEBString path, ZnNode *) {
  std::ifstream file{std::string(path.GetView())};
  return false;
}

std::string ZnxSvgSceneExporter::Text(ZnNode *node) {
  SvgText text;
  if (node)
    text.Node(node);
  return std::move(text.out);
}

bool ZnxSvgSceneExporter::Save(CEBString path, ZnNode *node) {
  if (!node)
    node = ZnContext::GetSceneNode();
  CEBSaveFileStream file;
  if (!file.Open(path)) {
    CEBLog::Error("[" + path + "] cannot be opened for writing");
    return false;
  }
  const std::string text = Text(node);
  const bool written = file.Write(text.data(), static_cast<int32_t>(text.size())) ==
                       static_cast<int32_t>(text.size());
  if (!written || !file.Commit()) {
    file.Close();
    CEBLog::Error("[" + path + "] could not be written whole");
    return false;
  }
  return true;
}
