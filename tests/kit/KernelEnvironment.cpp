/*
 * Starts the GL context, the toolkit context, the kernel, the plug-ins and the folder's own set-up
 * once, in that order, before any test runs. The first step that fails ends the process with a
 * message naming it, and the kernel's captured log output is appended so the reason shows.
 */
#include "KernelEnvironment.h"

#include "LogCapture.h"
#include "PluginKit.h"

#include "ZnKernel.h"
#include "pxwContext.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace zntest {

PXWCONTEXT *KernelEnvironment::m_pToolkit = nullptr;

KernelEnvironment::KernelEnvironment(std::string tests, std::vector<std::string> plugins,
                                     std::function<bool()> ready)
    : m_Tests(std::move(tests)), m_Plugins(std::move(plugins)), m_Ready(std::move(ready)) {}

void KernelEnvironment::stop(const std::string &why) const {
  std::fprintf(stderr, "%s tests cannot start: %s\n", m_Tests.c_str(), why.c_str());
  std::exit(1);
}

// Order matters: the label fonts of cameras need the toolkit context, and
// fonts made without a GL context would be cached without display lists.
void KernelEnvironment::SetUp() {
  // Captures what the kernel logs while it starts, so each stop message can carry log.all().
  LogCapture log;
  // The environment keeps the context in m_pContext, so it stays alive for every test that runs
  // after set-up.
  m_pContext = std::make_unique<GlxContext>(64, 64);
  if (!m_pContext->ok())
    stop("no GL context: " + m_pContext->error());
  if (!m_pContext->makeCurrent())
    stop("the GL context cannot be made current");
  m_pToolkit = pxwCreateContext();
  if (!m_pToolkit)
    stop("no toolkit context");
  // The toolkit context must be current before the kernel starts, since the kernel uses it.
  pxwMakeCurrent(m_pToolkit);
  if (!znkernelInitialize(nullptr, nullptr))
    stop("the kernel does not start\n" + log.all());
  // Plug-ins load in the given order; the first that fails stops the program with its file path.
  for (const std::string &plugin : m_Plugins)
    if (!loadPlugin(plugin))
      stop("the plug-in does not load from " + pluginFile(plugin).string() + "\n" + log.all());
  if (m_Ready && !m_Ready())
    stop("the tests' own set-up is refused\n" + log.all());
}

} // namespace zntest
