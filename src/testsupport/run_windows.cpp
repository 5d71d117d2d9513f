// Run() for the Windows build: CreateProcess with pipes for both streams.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "testsupport/run.h"

namespace testsupport {
namespace {

// Quotes an argument as the C runtime's command-line parser reads it back.
std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = backslashes * 2 + 1;
    out.append(backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

// The tests' names are UTF-8, as the programs take them; a name that is not
// is taken in the code page.
std::wstring Wide(const std::string& text) {
  for (UINT page : {CP_UTF8, CP_ACP}) {
    DWORD flags = page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    int length = MultiByteToWideChar(page, flags, text.c_str(), -1, nullptr, 0);
    if (length <= 0) continue;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(page, flags, text.c_str(), -1, wide.data(), length);
    wide.pop_back();  // the terminating zero
    return wide;
  }
  return {};
}

void Drain(HANDLE pipe, std::string* out) {
  char buffer[65536];
  DWORD got;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) out->append(buffer, got);
}

}  // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options) {
  RunResult result;
  std::string exe = program;
  if (exe.size() < 4 || exe.compare(exe.size() - 4, 4, ".exe") != 0) exe += ".exe";
  std::string command = Quoted(exe);
  for (const auto& arg : args) {
    command += ' ';
    command += Quoted(arg);
  }

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out_read, out_write, err_read, err_write;
  if (!CreatePipe(&out_read, &out_write, &inherit, 0) ||
      !CreatePipe(&err_read, &err_write, &inherit, 0)) {
    ADD_FAILURE() << "CreatePipe failed";
    return result;
  }
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  // Wide, so that a name beyond the code page reaches the child whole.
  std::wstring wide_exe = Wide(exe), wide_command = Wide(command),
               wide_dir = Wide(options.working_dir);
  // Wine now and then refuses a start when many run at once; a start it
  // refused has run nothing, so it is tried again, a few times.
  BOOL started = FALSE;
  // Started suspended when its output's reader must be gone before its
  // first write.
  DWORD flags = options.output_reader_gone ? CREATE_SUSPENDED : 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) Sleep(50 * attempt);
    started =
        CreateProcessW(wide_exe.c_str(), wide_command.data(), nullptr, nullptr, TRUE, flags,
                       nullptr, wide_dir.empty() ? nullptr : wide_dir.c_str(), &startup, &process);
  }
  CloseHandle(out_write);
  CloseHandle(err_write);
  if (!started) {
    ADD_FAILURE() << "cannot start " << exe;
    CloseHandle(out_read);
    CloseHandle(err_read);
    return result;
  }
  if (options.output_reader_gone) {
    CloseHandle(out_read);
    out_read = nullptr;
    ResumeThread(process.hThread);
  }
  std::thread errors(Drain, err_read, &result.err);
  if (out_read != nullptr) Drain(out_read, &result.out);
  errors.join();
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  // As a POSIX shell sees it: the low eight bits.
  result.exit_status = static_cast<int>(code & 0xFF);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  if (out_read != nullptr) CloseHandle(out_read);
  CloseHandle(err_read);
  return result;
}

bool RunningAsRoot() { return false; }

}  // namespace testsupport
