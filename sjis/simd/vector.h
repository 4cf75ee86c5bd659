// The vector layer, at the bottom of the text engine: what a file is
// compiled for, and the vectors every vector loop of the engine is made of,
// written once for every width.
//
// The target is decided here (and in the unit files, sjis/units/) alone:
// SSE2 on x86 (QP_VECTOR_SSE2), and AVX2 besides where the file is compiled
// for it (QP_VECTOR_AVX2: the AVX2 unit's file, sjis/units/avx2.cpp, in a
// shipped build); Advanced SIMD on little-endian aarch64, and on 32-bit ARM
// where the file is compiled for it (QP_VECTOR_NEON: the NEON unit's file,
// sjis/units/neon.cpp); or none.  QP_SEARCH_PLAIN turns them all off, so that the plain code can
// be built and tested on any target.  QP_SEARCH_VECTOR is 1 when any is on:
// the engine then takes its vector ways (the window filter, the block
// masks), else its plain ones (Horspool's shifts, byte loops).
//
// simd::Vec<16> is 16 bytes in one register, on every vector target, and
// simd::Vec<32> 32 bytes, with AVX2; simd::Wide is the widest of the file
// being compiled, simd::kWide bytes.  Each has the same operations, by the
// usual names, found by argument-dependent lookup:
//   V::Load(p)        the kBytes bytes from p, any alignment
//   V::Set(b)         b in every byte
//   Eq, And, Or, Xor  bytewise: Eq gives 0xFF where the bytes are equal,
//                     0x00 elsewhere, as every comparison does
//   InRange(v, first, count)
//                     0xFF where (byte - first) mod 256 lies below count:
//                     one unsigned range test
//   Mask(v)           the bits of a comparison, bit j from byte j
//   Mask(parts)       the same for 64 bytes held in 64 / kBytes vectors
//   AllSet(v), None(v) whether every byte, or no byte, is 0xFF
// Masks are endian-free: bit j is always byte j from the load's address.
// The 64-byte block and its one mask are sjis/simd/block64.h; the masks of
// a tail from 16-byte pieces, sjis/simd/pieces.h; the scalar bit steps on
// masks, sjis/simd/bits.h.
//
// The vector code and the plain code give the same answers bit for bit:
// each vector routine computes exactly what its plain loop computes, only
// 16 or 32 bytes at a time.
//
// A new vector target is one file of operations beside sse2.h, avx2.h and
// neon.h, included below, and a unit file in sjis/units/.  A 32-bit ARM
// build with NEON (ARMv7, -mfpu=neon) has every intrinsic neon.h uses but
// three, AArch64's horizontal ones: vaddv_u8 (behind Mask of one vector),
// vpaddq_u8 (behind Mask of four) and vminvq_u8 (behind AllSet); neon.h
// gives those three operations bodies of their own there (pairwise sums
// and minima on the halves), and the code above the layer takes them as it
// is.
#ifndef SJIS_SIMD_VECTOR_H
#define SJIS_SIMD_VECTOR_H

#include <stdint.h>

#if !defined(QP_SEARCH_PLAIN) && defined(__SSE2__)
#define QP_VECTOR_SSE2 1
#if defined(__AVX2__)
#define QP_VECTOR_AVX2 1
#endif
#elif !defined(QP_SEARCH_PLAIN) && (defined(__aarch64__) || defined(__arm__)) && \
    defined(__ARM_NEON) && !defined(__ARM_BIG_ENDIAN)
#define QP_VECTOR_NEON 1
#endif
#if QP_VECTOR_SSE2 || QP_VECTOR_NEON
#define QP_SEARCH_VECTOR 1
#endif

namespace simd {

// kBytes bytes in one vector register: defined for 16 on every vector
// target, for 32 with AVX2.
template <int kBytes>
struct Vec;

}  // namespace simd

#if QP_VECTOR_SSE2
#include "sjis/simd/sse2.h"
#endif
#if QP_VECTOR_AVX2
#include "sjis/simd/avx2.h"
#endif
#if QP_VECTOR_NEON
#include "sjis/simd/neon.h"
#endif

namespace simd {

// The widest vector of the file being compiled, in bytes: 0 without a
// vector unit.  Its name, as the units' tables name what they run.
#if QP_VECTOR_AVX2
constexpr int kWide = 32;
constexpr const char *kTargetName = "avx2";
#elif QP_VECTOR_SSE2
constexpr int kWide = 16;
constexpr const char *kTargetName = "sse2";
#elif QP_VECTOR_NEON
constexpr int kWide = 16;
constexpr const char *kTargetName = "neon";
#else
constexpr int kWide = 0;
constexpr const char *kTargetName = "plain";
#endif

#if QP_SEARCH_VECTOR
using Vec16 = Vec<16>;
using Wide = Vec<kWide>;
#endif

}  // namespace simd

#endif
