#include "kvnpro/shell/FolariumLibrary.h"

#include <dlfcn.h>

#include <mutex>

#include "kvnpro/shell/AppFolders.h"

namespace kvn::shell {

namespace {

std::string& ErrorText() {
  static std::string text;
  return text;
}

}  // namespace

std::string FolariumLibrary::LibraryPath() { return GetProgramFolder() + "libfolarium.so"; }

const std::string& FolariumLibrary::LastError() { return ErrorText(); }

FolariumLibrary* FolariumLibrary::Get() {
  static std::mutex lock;
  static std::unique_ptr<FolariumLibrary> loaded;
  std::lock_guard<std::mutex> hold(lock);
  if (loaded) return loaded.get();
  const std::string path = LibraryPath();
  if (path.empty() || path[0] != '/') {
    ErrorText() = "the program's folder is unknown";
    return nullptr;
  }
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    ErrorText() = path + ": " + (why ? why : "cannot be loaded");
    return nullptr;
  }
  std::unique_ptr<FolariumLibrary> lib(new FolariumLibrary);
  lib->m_module = module;
  lib->publishPDF = reinterpret_cast<PublishFn>(::dlsym(module, "publishPDF"));
  lib->getPageWidthAndHeight = reinterpret_cast<PageSizeFn>(::dlsym(module, "getPageWidthAndHeight"));
  lib->checkPdfPageSettings = reinterpret_cast<CheckFn>(::dlsym(module, "checkPdfPageSettings"));
  lib->applyPdfPageSettings = reinterpret_cast<ApplyFn>(::dlsym(module, "applyPdfPageSettings"));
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
