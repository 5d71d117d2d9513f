/*
 * Gives tests a private folder, a change of working folder that undoes itself, and simple
 * whole-file reading and writing. TempDir and InFolder do their work in the constructor and take
 * it back in the destructor, so an InFolder inside a TempDir must be declared after it to leave
 * the folder before it is removed. Errors are recorded as test failures rather than thrown, except
 * in the clean-up of TempDir, which ignores them.
 */
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace testsupport {

TempDir::TempDir() {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("pergolt-test-" + std::to_string(random() % 1000000000000ull));
    // False when the name already exists, so a folder that another run made is not taken over; the
    // next attempt draws a new name.
    if (std::filesystem::create_directory(candidate, error)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, error);
      // The generic form has forward slashes on Windows too, matching the one that File() adds.
      path_ = candidate.generic_string();
      return;
    }
  }
  ADD_FAILURE() << "cannot create a temporary folder in " << base;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests make files read-only; give the owner back the right to remove them.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // permissions() follows a link and would change its target, which may lie outside this folder.
    if (!it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(const std::string& name) const { return path_ + "/" + name; }

InFolder::InFolder(const std::string& path) {
  std::error_code error;
  before_ = std::filesystem::current_path(error).string();
  if (error) {
    ADD_FAILURE() << "cannot tell the working folder: " << error.message();
    return;
  }
  std::filesystem::current_path(path, error);
  if (error) {
    ADD_FAILURE() << "cannot enter " << path << ": " << error.message();
    return;
  }
  entered_ = true;
}

InFolder::~InFolder() {
  // Without a successful entry there is nothing to undo, and before_ may be empty.
  if (!entered_) return;
  std::error_code error;
  std::filesystem::current_path(before_, error);
  if (error) ADD_FAILURE() << "cannot go back to " << before_ << ": " << error.message();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  std::error_code error;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing.
  return std::filesystem::symlink_status(path, error).type() !=
         std::filesystem::file_type::not_found;
}

std::FILE* OpenScratchStream(const TempDir& dir) {
  // The count runs on across all folders, so no two streams in one process share a name.
  static unsigned next = 0;
  return std::fopen(dir.File("stream-" + std::to_string(next++)).c_str(), "w+b");
}

std::string ReadBackAndClose(std::FILE* file) {
  // C requires a repositioning or a flush between writing a stream and reading it; rewind does
  // this and also clears the error mark.
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

}  // namespace testsupport
