/*
 * Loads a resource from a file and saves one back, in both cases through the context's resource
 * loader working on a node parser over a file stream. Failures are logged at info level and return
 * null or false. Save points the resource's path names at the target before writing. If writing or
 * committing fails, it puts the old names back, so a failed save leaves those names as they were.
 */
#include "CUIResourceFile.h"

#include "CEBFileStream.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBSaveFileBatch.h"
#include "CEBSaveFileStream.h"
#include "ZnContext.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"

#include <string>

ZnResource *CUIResourceFile::Load(const CEBString &path) {
  CEBFileStream stream;
  if (!stream.Open(path, 0)) {
    const std::string why = CEBFileStream::WhyNotReadable(path);
    CEBLog::Info(CEBString("Could not open file [") + path + "] for loading" +
                 CEBString(why.empty() ? "" : (": " + why).c_str()));
    return nullptr;
  }
  CEBNodeParser parser;
  if (!parser.Open(&stream, true, true)) {
    CEBLog::Info(CEBString("Could not open stream [") + path + "] for loading");
    return nullptr;
  }
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  ZnResource *resource = loader ? loader->LoadResource(parser) : nullptr;
  if (!resource) {
    // After the reader's reason.
    CEBLog::Info(CEBString("Could not load [") + path + "]");
    return nullptr;
  }
  resource->SetPathName(path);
  return resource;
}

bool CUIResourceFile::Save(const CEBString &path, ZnResource *resource, CEBSaveFileBatch *batch) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  if (!resource || !loader)
    return false;
  CEBSaveFileStream stream;
  if (!stream.Open(path)) {
    CEBLog::Info(CEBString("Could not open file [") + path + "] for saving");
    return false;
  }
  CEBNodeParser parser;
  if (!parser.Open(&stream, false, true)) {
    CEBLog::Info(CEBString("Could not open stream [") + path + "] for saving");
    return false;
  }
  // The old names are kept for the rollback below.
  const CEBString converter = resource->GetConverterPathName();
  const CEBString pathName = resource->GetPathName();
  resource->SetConverterPathName(path);
  resource->SetPathName(path);
  const bool written = loader->SaveResource(parser, resource);
  parser.Close();
  // With a batch, the stream is committed through the batch rather than on its own; a failed write
  // or a failed commit both count as a failed save.
  if (!written || !(batch ? stream.Commit(*batch) : stream.Commit())) {
    CEBLog::Info(CEBString("Could not save [") + path + "]");
    resource->SetConverterPathName(converter);
    resource->SetPathName(pathName);
    return false;
  }
  return true;
}
