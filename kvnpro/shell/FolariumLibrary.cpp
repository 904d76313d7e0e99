/*
 * Loads the PDF writer's shared library and hands out its entry points as function pointers. Get
 * does the loading under one lock, which also guards the error text that LastError copies out. A
 * failed attempt stores nothing, so the next Get tries again; a success clears the text and is
 * kept for later calls.
 */
#include "kvnpro/shell/FolariumLibrary.h"

#include <dlfcn.h>

#include <mutex>

#include "kvnpro/shell/AppFolders.h"

namespace kvn::shell {

namespace {

// The loading state, read and written under the one lock.
std::mutex& LoadingLock() {
  static std::mutex lock;
  return lock;
}

std::string& ErrorText() {
  static std::string text;
  return text;
}

}  // namespace

std::string FolariumLibrary::LibraryPath() { return GetProgramFolder() + "libfolarium.so"; }

std::string FolariumLibrary::LastError() {
  std::lock_guard<std::mutex> hold(LoadingLock());
  return ErrorText();
}

FolariumLibrary* FolariumLibrary::Get() {
  static std::unique_ptr<FolariumLibrary> loaded;
  std::lock_guard<std::mutex> hold(LoadingLock());
  if (loaded) return loaded.get();
  const std::string path = LibraryPath();
  // An empty program folder would leave the bare name, which dlopen looks up along the library
  // search path.
  if (path.empty() || path[0] != '/') {
    ErrorText() = "the program's folder is unknown";
    return nullptr;
  }
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    // Read once: the call also clears the message, so a second would answer null.
    const char* why = ::dlerror();
    ErrorText() = path + ": " + (why ? why : "cannot be loaded");
    return nullptr;
  }
  std::unique_ptr<FolariumLibrary> lib(new FolariumLibrary);
  lib->m_module = module;
  lib->publishPDF = reinterpret_cast<PublishFn>(::dlsym(module, "publishPDF"));
  lib->publishPDFWithProgress = reinterpret_cast<PublishWithProgressFn>(::dlsym(module, "publishPDFWithProgress"));
  lib->getPageWidthAndHeight = reinterpret_cast<PageSizeFn>(::dlsym(module, "getPageWidthAndHeight"));
  lib->checkPdfPageSettings = reinterpret_cast<CheckFn>(::dlsym(module, "checkPdfPageSettings"));
  lib->applyPdfPageSettings = reinterpret_cast<ApplyFn>(::dlsym(module, "applyPdfPageSettings"));
  // publishPDFWithProgress is left out of this test, so callers must check it for null.
  if (!lib->publishPDF || !lib->getPageWidthAndHeight || !lib->checkPdfPageSettings || !lib->applyPdfPageSettings) {
    ErrorText() = path + ": the PDF writer lacks an entry point";
    ::dlclose(module);
    return nullptr;
  }
  ErrorText().clear();
  loaded = std::move(lib);
  return loaded.get();
}

}  // namespace kvn::shell
