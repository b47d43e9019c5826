#pragma once

// Keystone calls keystoneUnInitialize once more when the process ends. That
// stop must come before the objects of the plug-ins go, so it is registered
// again after each library loaded (only the first registered call that runs
// acts).
void ebStopBeforeLoadedLibrariesGo();
