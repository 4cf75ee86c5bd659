// Whether an input is the very file the output goes to, as grep and cat
// judge it: `qhost --each line f >> f` would read its own answers and grow
// the file until the disk or `ulimit -f` stops it.  Only a regular file
// counts as the output here: a terminal, a pipe or /dev/null may be both
// read and written without harm.
#ifndef TOOLS_QHOST_IO_SAME_FILE_H
#define TOOLS_QHOST_IO_SAME_FILE_H

#include <sys/stat.h>

namespace qhost {

struct OutputFile {
  bool regular = false;  // the output is a regular file
  dev_t device = 0;
  ino_t inode = 0;
};

// The output's identity, from its descriptor; not regular when fstat fails.
inline OutputFile OutputFileOf(int fd) {
  struct stat s;
  OutputFile output;
  if (fstat(fd, &s) == 0 && S_ISREG(s.st_mode)) {
    output.regular = true;
    output.device = s.st_dev;
    output.inode = s.st_ino;
  }
  return output;
}

// True when the open input `fd` is that output file: the same device and
// inode, a link or another name of it among them.
inline bool IsTheOutput(int fd, const OutputFile &output) {
  struct stat s;
  return output.regular && fstat(fd, &s) == 0 && s.st_dev == output.device &&
         s.st_ino == output.inode;
}

}  // namespace qhost

#endif
