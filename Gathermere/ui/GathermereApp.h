#pragma once
// The import wizard as a program: started by the main program with its
// field table and the result file to write (WizardCommandLine.h), it shows
// the wizard and ends with exit code 0 when the result file was written
// whole, 1 when the user cancelled (nothing written), 2 with one line of
// reason on standard error when it cannot do its work.
#include <memory>
#include <string>

#include "Gathermere/core/WizardCommandLine.h"

namespace gathermere {

class CGathermereSheet;

constexpr int kExitWritten = 0;
constexpr int kExitCancelled = 1;
constexpr int kExitFailed = 2;

// The result file must be new, in a folder that exists: false with the
// reason otherwise.
bool CheckResultPath(const std::string& path, std::string& reason);
// The wizard for the arguments, on its source when they name one.
std::unique_ptr<CGathermereSheet> MakeWizard(const WizardArguments& args);
// After the wizard closed: Import writes the result file. The exit code,
// and the reason when it is kExitFailed.
int FinishWizard(CGathermereSheet& sheet, std::string& reason);
// The whole program.
int RunGathermere(int argc, char** argv);

}  // namespace gathermere
