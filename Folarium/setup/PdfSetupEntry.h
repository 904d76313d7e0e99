#pragma once
// The PDF page set-up dialogs: a small library of their own beside the PDF
// writer (libfolariumsetup.so), so that the writer and batch publishing
// never load Qt Widgets. Only the windows load it, by absolute path from the
// program's folder, and find these functions by name.
//
// Both show one modal dialog on the record: "PDF Setup" in full, "Page
// Layout" without the Layout and Output Information groups. OK copies the
// user's choices into the record once they pass every check (through
// applyPdfPageSettings); Cancel leaves the record exactly as it was.
// windowIcon is a const QIcon* for the dialog's window, or null.
// Answers 0 for OK, 1 for Cancel, -1 when no dialog could be shown (a null
// record, no application object, an unexpected failure).
#include "Folarium/PdfPageSettings.h"

extern "C" {

int displayPDFPrintSetup(PdfPageSettings* settings, const void* windowIcon);
int displayPDFPageSetup(PdfPageSettings* settings, const void* windowIcon);

typedef int (*PdfSetupDialogFn)(PdfPageSettings* settings, const void* windowIcon);

}  // extern "C"
