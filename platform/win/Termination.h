#pragma once
// A run told to end (SIGTERM, SIGINT, SIGHUP) removes its private
// temporary folder first, which may hold hundreds of megabytes of undo
// journal, and then ends by the same signal, so that whoever sent it sees
// the usual outcome.
//
// A signal that arrives while a TerminationDeferred is alive waits until
// the last one ends: the few steps that replace an output by its new
// version (a page and its tiles folder) are never cut in two.
namespace kvn {

// Installs the handler for each of the three signals whose disposition is
// still the default (an ignored or otherwise handled signal is left
// alone). May be called again; it changes nothing then.
void RemoveTempFolderOnTermination();

class TerminationDeferred {
 public:
  TerminationDeferred();
  // Ends the process by the signal that arrived meanwhile, if one did and
  // this was the last deferral.
  ~TerminationDeferred();
  TerminationDeferred(const TerminationDeferred&) = delete;
  TerminationDeferred& operator=(const TerminationDeferred&) = delete;
};

}  // namespace kvn
