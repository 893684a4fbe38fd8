/*
 * Loads a library and finds its symbols through the Windows loader or through dlopen, chosen at
 * compile time. Both kinds of failure become a TFileError with the library's path. The constructor
 * leaves a loaded handle or throws, so Symbol does not test the handle. ProgramPath does not throw
 * for a failed query but returns an empty path.
 */
#include "base/SharedModule.h"

#include "base/FileError.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <system_error>

namespace zarvex {

namespace {

TFileError MissingSymbol(const std::filesystem::path& path, const std::string& name) {
  std::string reason = "no entry point ";
  reason += name;
  return TFileError(path.string(), reason);
}

}  // namespace

#ifdef _WIN32

namespace {

std::string LastErrorText() {
  return std::system_category().message(static_cast<int>(GetLastError()));
}

}  // namespace

TSharedModule::TSharedModule(const std::filesystem::path& path) : path_(path) {
  handle_ = LoadLibraryW(path.c_str());
  if (handle_ == nullptr) throw TFileError(path.string(), LastErrorText());
}

void* TSharedModule::Symbol(const std::string& name) const {
  FARPROC address = GetProcAddress(static_cast<HMODULE>(handle_), name.c_str());
  if (address == nullptr) throw MissingSymbol(path_, name);
  return reinterpret_cast<void*>(address);
}

std::filesystem::path ProgramPath() {
  std::wstring buffer(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
  // A length that reaches the buffer's size means the path was cut, so it counts as unknown.
  if (length == 0 || length >= buffer.size()) return {};
  buffer.resize(length);
  return std::filesystem::path(buffer);
}

#else

TSharedModule::TSharedModule(const std::filesystem::path& path) : path_(path) {
  // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL keeps
  // the library's symbols out of the lookups of libraries loaded later.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    // Reading the error also clears it, so the one result is kept for both uses.
    const char* reason = dlerror();
    throw TFileError(path.string(), reason != nullptr ? reason : "cannot be loaded");
  }
}

void* TSharedModule::Symbol(const std::string& name) const {
  dlerror();
  void* address = dlsym(handle_, name.c_str());
  if (address == nullptr) throw MissingSymbol(path_, name);
  return address;
}

std::filesystem::path ProgramPath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

#endif

}  // namespace zarvex
