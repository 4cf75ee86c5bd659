// A heap copy of some bytes with nothing before or after them, so that the
// sanitizers report any read outside the text, at either end.
#ifndef TESTS_SUPPORT_EXACT_BUFFER_H
#define TESTS_SUPPORT_EXACT_BUFFER_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

class ExactBuffer {
 public:
  // The text is placed at the very end of the allocation, `offset` bytes
  // after its start (so at its start for 0: an empty text takes one byte,
  // as malloc may answer a request for none with null).
  explicit ExactBuffer(const std::string &bytes, size_t offset = 0)
      : base_(
            static_cast<unsigned char *>(malloc(bytes.size() + offset + (bytes.empty() ? 1 : 0)))),
        data_(base_ + offset),
        size_(static_cast<int32_t>(bytes.size())) {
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
