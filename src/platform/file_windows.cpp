#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/system.h"
#include "platform/wide_name.h"

namespace platform {
namespace {

// The C runtime takes counts as unsigned int.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

// One call moves at most 1 GiB, which also fits the int that _read and _write return; the loops in
// ReadFully and WriteFully ask for the rest.
unsigned Chunk(std::size_t left) {
  return static_cast<unsigned>(left < kMaxChunk ? left : kMaxChunk);
}

// Binary mode is what makes every byte reach us as it is in the file.
Status SysOpen(const char* name, int flags, int& fd) {
  sys::WideName wide(name);
  fd = _wopen(wide.get(), flags | _O_BINARY | _O_NOINHERIT);
  if (fd >= 0) return Status();
  fd = kNoFile;
  return LastError();
}

// A device (CON, NUL) or a pipe opens at once on Windows; what it is shows
// only afterwards.
Status OpenRegular(const char* name, int flags, int& fd) {
  if (Status s = SysOpen(name, flags, fd); !s.ok()) return s;
  struct _stat64 st;
  Status status;
  if (_fstat64(fd, &st) != 0) {
    status = LastError();
  } else if ((st.st_mode & _S_IFMT) == _S_IFDIR) {
    status = Status(EISDIR);
  } else if ((st.st_mode & _S_IFMT) != _S_IFREG) {
    status = Status(kNotRegularFile);
  }
  if (!status.ok()) {
    // On failure the caller gets no descriptor to close, so it is closed here. `status` was filled
    // before this call could change errno.
    _close(fd);
    fd = kNoFile;
  }
  return status;
}

Status Result(int rc) { return rc == 0 ? Status() : LastError(); }

}  // namespace

namespace sys {

// Tries strict UTF-8 first and falls back to the ANSI code page, so a lone byte 0xE9, invalid as
// UTF-8, can still name a file. The length -1 converts the ending zero as well. A null name, or
// one that neither conversion can fit into kMaxWideName characters, becomes the empty string.
WideName::WideName(const char* name) {
  wide_[0] = L'\0';
  if (name == nullptr) return;
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide_, kMaxWideName) == 0 &&
      MultiByteToWideChar(CP_ACP, 0, name, -1, wide_, kMaxWideName) == 0) {
    wide_[0] = L'\0';
  }
}

Status ReadSome(int fd, void* data, std::size_t size, std::size_t& done) {
  int got = _read(fd, data, Chunk(size));
  done = got > 0 ? static_cast<std::size_t>(got) : 0;
  return got < 0 ? LastError() : Status();
}

Status WriteSome(int fd, const void* data, std::size_t size, std::size_t& done) {
  int put = _write(fd, data, Chunk(size));
  done = put > 0 ? static_cast<std::size_t>(put) : 0;
  return put < 0 ? LastError() : Status();
}

Status CloseDescriptor(int fd) { return Result(_close(fd)); }

void UseBinaryMode(int fd) { _setmode(fd, _O_BINARY); }

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

Status OpenForReading(const char* name, int& fd) { return OpenRegular(name, _O_RDONLY, fd); }

Status OpenAnyForReading(const char* name, int& fd) { return SysOpen(name, _O_RDONLY, fd); }

Status OpenForUpdate(const char* name, int& fd) { return OpenRegular(name, _O_RDWR, fd); }

Status SeekTo(int fd, std::uint64_t offset) {
  return _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) >= 0 ? Status() : LastError();
}

Status FileSize(int fd, std::int64_t& size) {
  struct _stat64 st;
  if (_fstat64(fd, &st) != 0) return LastError();
  size = static_cast<std::int64_t>(st.st_size);
  return Status();
}

// The C runtime's stat has no file index; the volume and the index that the
// system keeps for each file say the same as a device and an inode.
Status Identify(int fd, FileId& id) {
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
    return Status(EBADF);
  }
  id.device = info.dwVolumeSerialNumber;
  id.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return Status();
}

Status SetFileSize(int fd, std::uint64_t size) {
  int error = _chsize_s(fd, static_cast<__int64>(size));
  return error == 0 ? Status() : Status(error);
}

Status Flush(int fd) { return Result(_commit(fd)); }

}  // namespace sys

Status LinkCount(int fd, std::uint64_t& links) {
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
    return Status(EBADF);
  }
  links = info.nNumberOfLinks;
  return Status();
}

bool PathExists(const char* name) {
  if (name == nullptr) return false;
  sys::WideName wide(name);
  // An empty wide name also stands for one that could not be converted, so it counts as missing.
  // Asking for attributes finds folders as well as files.
  return wide.get()[0] != L'\0' && GetFileAttributesW(wide.get()) != INVALID_FILE_ATTRIBUTES;
}

Status RemoveFile(const char* name) {
  sys::WideName wide(name);
  return Result(_wunlink(wide.get()));
}

}  // namespace platform
