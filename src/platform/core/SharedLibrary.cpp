/*
 * Thin wrappers over dlopen and dlsym that turn a failed open into a readable reason and pass
 * failures to the trace.
 */
#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

#include "platform/core/Trace.h"

namespace platform {

void* openSharedLibrary(const char* soname, std::string* why) {
  // RTLD_NOW resolves undefined functions here, so a missing one fails the open and not a later
  // call.
  void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!lib && why) {
    const char* e = dlerror();
    *why = std::string("cannot open ") + soname + ": " + (e ? e : "unknown error");
  }
  return lib;
}

void* sharedLibrarySymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void traceLibraryFailure(const std::string& reason) { trace(reason); }

}  // namespace platform
