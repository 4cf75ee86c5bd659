#include "host/image_file.h"

#include <stdio.h>

namespace host {

bool ReadImageFile(const std::string &path, std::vector<unsigned char> *bytes, std::string *error) {
  FILE *file = fopen(path.c_str(), "rb");
  if (!file) return *error = "cannot open the file", false;
  bytes->clear();
  unsigned char block[65536];
  size_t n;
  while ((n = fread(block, 1, sizeof block, file)) > 0 && bytes->size() <= kMaxImageBytes)
    bytes->insert(bytes->end(), block, block + n);
  bool failed = ferror(file) != 0;
  fclose(file);
  if (failed) return *error = "cannot read the file", false;
  if (bytes->size() > kMaxImageBytes) return *error = "the file is larger than any plug-in", false;
  return true;
}

}  // namespace host
