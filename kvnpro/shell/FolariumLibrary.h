#pragma once
// The PDF writer, loaded on first use from the program's own folder (never
// by a bare name, so no library path can put another in its place). One
// instance for the process; the module stays loaded until exit.
#include <memory>
#include <string>

#include "Folarium/PdfPageSettings.h"

namespace kvn::shell {

class FolariumLibrary {
 public:
  using PublishFn = int (*)(const char*, PdfPageSettings*, std::shared_ptr<Penrune::VectorQueue>&,
                            std::shared_ptr<Penrune::VectorQueue>&);
  using PublishWithProgressFn = int (*)(const char*, PdfPageSettings*, std::shared_ptr<Penrune::VectorQueue>&,
                                        std::shared_ptr<Penrune::VectorQueue>&, const kvn::WorkProgress*);
  using PageSizeFn = void (*)(PdfPageSettings*, double*, double*);
  using CheckFn = int (*)(const PdfPageSettings*);
  using ApplyFn = int (*)(PdfPageSettings*, const PdfPageSettings*);

  // The loaded writer, or null (with the reason in LastError) when the
  // library is missing or lacks an entry point.
  static FolariumLibrary* Get();
  // Why the last Get failed (a copy: another thread may load meanwhile).
  static std::string LastError();
  // The file the writer is loaded from: "libfolarium.so" in the program's
  // folder.
  static std::string LibraryPath();

  PublishFn publishPDF = nullptr;
  // Null for a writer without progress and cancel.
  PublishWithProgressFn publishPDFWithProgress = nullptr;
  PageSizeFn getPageWidthAndHeight = nullptr;
  CheckFn checkPdfPageSettings = nullptr;
  ApplyFn applyPdfPageSettings = nullptr;

 private:
  FolariumLibrary() = default;
  void* m_module = nullptr;
};

}  // namespace kvn::shell
