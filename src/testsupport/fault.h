// Faults that real files cannot produce on demand, set through the file
// layer's test hook for one scope only: a test that stops at an early ASSERT
// leaves no hook behind for the next one.
#ifndef PERGOLT_TESTSUPPORT_FAULT_H_
#define PERGOLT_TESTSUPPORT_FAULT_H_

#include "platform/file.h"

namespace testsupport {

// Makes the `occurrence`-th call of `op` fail (every call when 0).
class Fault {
 public:
  Fault(platform::Op op, int occurrence);
  ~Fault();
  Fault(const Fault&) = delete;
  Fault& operator=(const Fault&) = delete;

  // How many calls of the operation the hook has seen so far.
  static int seen();
};

// Sets `hook` itself, for hooks that watch rather than fail.
class ScopedFaultHook {
 public:
  explicit ScopedFaultHook(platform::FaultHook hook);
  ~ScopedFaultHook();
  ScopedFaultHook(const ScopedFaultHook&) = delete;
  ScopedFaultHook& operator=(const ScopedFaultHook&) = delete;
};

}  // namespace testsupport

#endif  // PERGOLT_TESTSUPPORT_FAULT_H_
