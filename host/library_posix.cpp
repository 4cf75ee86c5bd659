// Loading plug-in files on POSIX systems.  A file is opened once, read and
// checked (host/elf_check.h), and the system loader is then given that same
// open file as /proc/self/fd/N, never the name: so a name without a slash
// is the file in the current folder (dlopen would search the library path
// for it), and a file renamed or replaced between the check and the load
// cannot be the one loaded.  What stays open is the file's own bytes being
// rewritten in place while it is loaded, which harms any library a program
// maps, checked or not.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "host/elf_check.h"
#include "host/library.h"

namespace host {

namespace {

// Far above any plug-in file, debugging information and all (a few MiB),
// low enough that a wrong file is not read whole into memory.
constexpr off_t kMaxFileBytes = off_t{256} << 20;

void *Fail(std::string *error, const std::string &why) {
  if (error) *error = why;
  return nullptr;
}

// The whole of the regular file open on `fd`, as long as it reads.
bool ReadAll(int fd, off_t size, std::vector<unsigned char> *bytes) {
  bytes->resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes->size()) {
    ssize_t n = pread(fd, bytes->data() + done, bytes->size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;  // cut short since fstat: the check sees what is there
    done += static_cast<size_t>(n);
  }
  bytes->resize(done);
  return true;
}

std::string ProcName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

int AddName(dl_phdr_info *library, size_t, void *names) {
  static_cast<std::set<std::string> *>(names)->insert(library->dlpi_name);
  return 0;
}

// `fd` (closed) moved to a number whose /proc name no loaded library has:
// the loader hands back a library it holds under the name it is given,
// whatever file that name now opens.  -1 when no number is free.
int UnusedName(int fd) {
  std::set<std::string> names;
  dl_iterate_phdr(&AddName, &names);
  while (fd >= 0 && names.count(ProcName(fd))) {
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, fd + 1);
    close(fd);
    fd = moved;
  }
  return fd;
}

// The name that opens the file open on `fd` (`file` its status): its /proc
// name, or where /proc is not mounted the path it was opened by, with a
// slash so that the loader does not search for it.
std::string LoadName(int fd, const struct stat &file, const std::string &path) {
  struct stat named;
  if (stat(ProcName(fd).c_str(), &named) == 0 && named.st_dev == file.st_dev &&
      named.st_ino == file.st_ino)
    return ProcName(fd);
  return path.find('/') == std::string::npos ? "./" + path : path;
}

// The loader's message without the name it was given, which the host's
// message replaces with the file's own.
std::string LoaderMessage(const std::string &name) {
  const char *message = dlerror();
  std::string text = message ? message : "the system loader refused it";
  return text.compare(0, name.size() + 2, name + ": ") == 0 ? text.substr(name.size() + 2) : text;
}

}  // namespace

void *OpenLibrary(const std::string &path, std::string *error) {
  // Not blocking: a FIFO given as a plug-in is refused, not waited on.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Fail(error, std::string("cannot open the file: ") + strerror(errno));
  struct stat file;
  std::vector<unsigned char> bytes;
  std::string why;
  if (fstat(fd, &file) != 0)
    why = std::string("cannot read the file: ") + strerror(errno);
  else if (S_ISDIR(file.st_mode))
    why = "it is a folder";
  else if (!S_ISREG(file.st_mode))
    why = "it is not a regular file";
  else if (file.st_size > kMaxFileBytes)
    why = "the file is larger than any plug-in (" + std::to_string(file.st_size) + " bytes)";
  else if (!ReadAll(fd, file.st_size, &bytes))
    why = std::string("cannot read the file: ") + strerror(errno);
  else
    CheckElfFile(bytes.data(), bytes.size(), &why);
  if (!why.empty() || (fd = UnusedName(fd)) < 0) {
    if (fd >= 0) close(fd);
    return Fail(error, why.empty() ? "no file descriptor is free to load it by" : why);
  }
  const std::string name = LoadName(fd, file, path);
  void *library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  close(fd);  // the loader keeps its own mapping of the file
  return library ? library : Fail(error, LoaderMessage(name));
}

void *FindSymbol(void *library, const char *name) {
  // dlsym searches the library's dependencies too: only the library's own
  // definition is one of its symbols.
  void *address = dlsym(library, name);
  link_map *own = nullptr, *holder = nullptr;
  Dl_info info;
  if (!address || dlinfo(library, RTLD_DI_LINKMAP, &own) != 0 ||
      !dladdr1(address, &info, reinterpret_cast<void **>(&holder), RTLD_DL_LINKMAP) ||
      holder != own)
    return nullptr;
  return address;
}

void CloseLibrary(void *library) { dlclose(library); }

}  // namespace host
