/*
 * Stands between the tool and the sys functions, adding the test hook and the loops that turn
 * partial reads and writes into whole ones. Most operations ask Faulted first and return EIO
 * without touching the system when it says so; Close and the short write still act. The openers,
 * FileSize and ReadFully reset their output before asking, so a faulted call leaves no stale value
 * behind.
 */
#include "platform/file.h"

#include <cerrno>
#include <cstring>

#include "platform/fault_hook.h"
#include "platform/system.h"

namespace platform {

#ifdef PERGOLT_FILE_HOOKS
namespace {
FaultHook g_fault_hook = nullptr;
}  // namespace

void SetFaultHook(FaultHook hook) { g_fault_hook = hook; }
bool Faulted(Op op) { return g_fault_hook != nullptr && g_fault_hook(op); }
#endif

// Call it right after the failure, before anything else can change errno. An errno of 0 becomes
// EIO, so that a failure never carries error 0.
Status LastError() { return Status(errno != 0 ? errno : EIO); }

const char* Describe(Status status) {
  if (status.ok()) return "";
  if (status.error() == kNotRegularFile) return "not a regular file";
  // A later strerror call may overwrite this text.
  return std::strerror(status.error());
}

Status OpenForReading(const char* name, int& fd) {
  fd = kNoFile;
  if (Faulted(Op::kOpenRead)) return Status(EIO);
  return sys::OpenForReading(name, fd);
}

Status OpenAnyForReading(const char* name, int& fd) {
  fd = kNoFile;
  if (Faulted(Op::kOpenRead)) return Status(EIO);
  return sys::OpenAnyForReading(name, fd);
}

Status OpenForUpdate(const char* name, int& fd) {
  fd = kNoFile;
  if (Faulted(Op::kOpenUpdate)) return Status(EIO);
  return sys::OpenForUpdate(name, fd);
}

Status SeekTo(int fd, std::uint64_t offset) {
  if (Faulted(Op::kSeek)) return Status(EIO);
  return sys::SeekTo(fd, offset);
}

Status FileSize(int fd, std::int64_t& size) {
  size = -1;
  if (Faulted(Op::kSize)) return Status(EIO);
  return sys::FileSize(fd, size);
}

Status Identify(int fd, FileId& id) {
  if (Faulted(Op::kIdentify)) return Status(EIO);
  return sys::Identify(fd, id);
}

Status SetFileSize(int fd, std::uint64_t size) {
  if (Faulted(Op::kSetSize)) return Status(EIO);
  return sys::SetFileSize(fd, size);
}

Status Flush(int fd) {
  if (Faulted(Op::kFlush)) return Status(EIO);
  return sys::Flush(fd);
}

Status ReadFully(int fd, void* data, std::size_t size, std::size_t& got) {
  got = 0;
  if (Faulted(Op::kRead)) return Status(EIO);
  auto* bytes = static_cast<unsigned char*>(data);
  while (got < size) {
    std::size_t done = 0;
    if (Status s = sys::ReadSome(fd, bytes + got, size - got, done); !s.ok()) return s;
    // The file ended early, which is no error: asking for 1221 bytes of a 1200-byte file succeeds
    // with `got` at 1200, so callers must check it.
    if (done == 0) break;
    got += done;
  }
  return Status();
}

Status WriteFully(int fd, const void* data, std::size_t size) {
  if (Faulted(Op::kWrite)) return Status(EIO);
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  if (Faulted(Op::kShortWrite)) {
    (void)sys::WriteSome(fd, bytes, size / 2, done);
    return Status(ENOSPC);  // as a disk that is full after the first half
  }
  for (std::size_t put = 0; put < size; put += done) {
    if (Status s = sys::WriteSome(fd, bytes + put, size - put, done); !s.ok()) return s;
    // Without this, a write that takes nothing yet reports no error would loop forever.
    if (done == 0) return Status(EIO);
  }
  return Status();
}

Status Close(int fd) {
  // The descriptor is closed even when a fault is injected; only the result changes.
  bool faulted = Faulted(Op::kClose);
  Status closed = sys::CloseDescriptor(fd);
  return faulted ? Status(EIO) : closed;
}

}  // namespace platform
