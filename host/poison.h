// Bytes that no one may read, made so for AddressSanitizer: the stand-in's
// own buffers that hold several texts (host/string_arena.h, qhost's blocks
// of lines) poison the bytes around each text they hand out, so that a
// plug-in that reads past a text is reported there as it is past a string
// of an allocation of its own.  In other builds these do nothing.
//
// AddressSanitizer marks memory in granules of 8 bytes, each addressable
// from its start up to some byte: a poisoned stretch that begins inside a
// granule is poisoned from its first byte only when it runs to the
// granule's end (the usual case, the bytes after a text); one that ends
// inside a granule leaves that granule addressable.
#ifndef HOST_POISON_H
#define HOST_POISON_H

#include <stddef.h>

#if defined(__SANITIZE_ADDRESS__)
#define QP_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QP_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef QP_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace host {

// The granule: a poisoned stretch is exact from a multiple of it.
constexpr size_t kPoisonGranule = 8;

// n rounded up to whole granules.
constexpr size_t WholeGranules(size_t n) {
  return (n + kPoisonGranule - 1) / kPoisonGranule * kPoisonGranule;
}

inline void Poison(const void *bytes, size_t n) {
#ifdef QP_ADDRESS_SANITIZER
  ASAN_POISON_MEMORY_REGION(bytes, n);
#else
  (void)bytes, (void)n;
#endif
}

inline void Unpoison(const void *bytes, size_t n) {
#ifdef QP_ADDRESS_SANITIZER
  ASAN_UNPOISON_MEMORY_REGION(bytes, n);
#else
  (void)bytes, (void)n;
#endif
}

}  // namespace host

#endif
