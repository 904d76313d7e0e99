#pragma once
// The check of the threading rule (see ModelLock.h and ARCHITECTURE.md,
// "Threads"), made where state shared by the whole model changes: the undo
// journal is written or read, a process-wide attribute pool gains or loses
// a value or a reference, a graphic event is made on first read. The
// calling thread must hold the model, or be the main thread while no
// other thread holds it (a program or test that never starts a worker
// need not take the lock). A breach names what was touched and aborts.
//
// Compiled in where KVN_CHECK_MODEL_LOCK is set (the sanitizer builds,
// which CI runs); elsewhere the check costs nothing.
namespace kvn {

#if defined(KVN_CHECK_MODEL_LOCK) && KVN_CHECK_MODEL_LOCK
void CheckModelHeld(const char* what);
#else
inline void CheckModelHeld(const char*) {}
#endif

}  // namespace kvn
