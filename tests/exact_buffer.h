// A heap copy of some bytes with nothing after them, so that the sanitizers
// report any read past the end of the text.
#ifndef TESTS_EXACT_BUFFER_H
#define TESTS_EXACT_BUFFER_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

class ExactBuffer {
 public:
  explicit ExactBuffer(const std::string &bytes, size_t offset = 0)
      : base_(static_cast<unsigned char *>(malloc(bytes.size() + offset + 1))),
        data_(base_ + offset + 1),
        size_(static_cast<int32_t>(bytes.size())) {
    // The text is placed at the very end of the allocation.
    memcpy(data_, bytes.data(), bytes.size());
  }
  ~ExactBuffer() { free(base_); }
  ExactBuffer(const ExactBuffer &) = delete;
  ExactBuffer &operator=(const ExactBuffer &) = delete;

  const unsigned char *data() const { return data_; }
  int32_t size() const { return size_; }

 private:
  unsigned char *base_;
  unsigned char *data_;
  int32_t size_;
};

#endif
