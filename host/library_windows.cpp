// Loading plug-in files on Windows.  Paths are UTF-8, as everywhere in the
// stand-in, and are handed to the wide-character loader.
#include <windows.h>

#include "host/library.h"

namespace host {

namespace {

std::wstring Wide(const std::string &utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
  return wide;
}

std::string Describe(DWORD code) {
  char *text = nullptr;
  DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char *>(&text), 0, nullptr);
  std::string message = n ? std::string(text, n) : "";
  LocalFree(text);
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return "error " + std::to_string(code) + (message.empty() ? "" : ": " + message);
}

}  // namespace

void *OpenLibrary(const std::string &path, std::string *error) {
  // No message box for a file that is not a loadable DLL: just the failure.
  DWORD oldMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
  HMODULE library = LoadLibraryW(Wide(path).c_str());
  DWORD code = GetLastError();
  SetThreadErrorMode(oldMode, nullptr);
  if (!library && error) *error = Describe(code);
  return reinterpret_cast<void *>(library);
}

void *FindSymbol(void *library, const char *name) {
  return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void *library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace host
