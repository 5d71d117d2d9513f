#include "testsupport/fault.h"

namespace testsupport {
namespace {

// The hook is a plain function pointer, so what it counts lives here.
platform::Op g_op;
int g_occurrence = 0;
int g_seen = 0;

bool FailChosenCall(platform::Op op) {
  if (op != g_op) return false;
  ++g_seen;
  return g_occurrence == 0 || g_seen == g_occurrence;
}

}  // namespace

Fault::Fault(platform::Op op, int occurrence) {
  g_op = op;
  g_occurrence = occurrence;
  g_seen = 0;
  platform::SetFaultHook(&FailChosenCall);
}

Fault::~Fault() { platform::SetFaultHook(nullptr); }

int Fault::seen() { return g_seen; }

ScopedFaultHook::ScopedFaultHook(platform::FaultHook hook) { platform::SetFaultHook(hook); }

ScopedFaultHook::~ScopedFaultHook() { platform::SetFaultHook(nullptr); }

}  // namespace testsupport
