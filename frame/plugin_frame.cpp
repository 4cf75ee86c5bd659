#include "frame/plugin_frame.h"

#include <stdlib.h>

#include <atomic>

const unsigned char EmptyText[1] = {0};

// The resolver of the latest REALPluginMain, and one cache slot for each
// entry bound on first use.  A slot is written at every look-up (null while
// the host has no such entry) and only read once it holds an address.  Host
// threads may call methods at once, so the slots are atomics; relaxed order
// is enough, as an entry's address publishes no other data.
static std::atomic<EntryResolver> storedResolver{nullptr};
static std::atomic<void *> registerMethodSlot{nullptr};
static std::atomic<void *> buildStringSlot{nullptr};
static std::atomic<void *> getCStringSlot{nullptr};

static void *Resolve(const char *name) {
  EntryResolver resolver = storedResolver.load(std::memory_order_relaxed);
  return resolver ? resolver(name) : nullptr;
}

static void *BoundEntry(std::atomic<void *> &slot, const char *name) {
  void *entry = slot.load(std::memory_order_relaxed);
  if (entry) return entry;
  entry = Resolve(name);
  slot.store(entry, std::memory_order_relaxed);
  return entry;
}

static HostString BuildString(const void *bytes, int32_t length) {
  void *entry = BoundEntry(buildStringSlot, "REALBuildString");
  if (!entry) return nullptr;
  return reinterpret_cast<REALBuildStringEntry>(entry)(bytes, length);
}

void RegisterMethods(const MethodDefinition *table, int32_t rows) {
  for (int32_t i = 0; i < rows; i++) {
    void *entry = BoundEntry(registerMethodSlot, "PluginRegisterMethod");
    if (entry) reinterpret_cast<PluginRegisterMethodEntry>(entry)(&table[i]);
  }
}

extern "C" void REALPluginMain(EntryResolver resolver) {
  storedResolver.store(resolver, std::memory_order_relaxed);
  void *version = Resolve("RegisterPluginVersion");
  if (version) reinterpret_cast<RegisterPluginVersionEntry>(version)(5);
  RegisterMethods(kMethodTable, kMethodTableRows);
}

HostString BuildSpan(ByteSpan span) { return BuildString(span.bytes, span.length); }

HostString BuildAndRelease(void *buffer, int32_t count) {
  HostString built = BuildString(buffer, count);
  ReleaseBuffer(buffer);
  return built;
}

HostString BuildUnchanged(HostString source) {
  int32_t length = source ? static_cast<int32_t>(source->length) : 0;
  void *entry = BoundEntry(getCStringSlot, "StringGetCString");
  const char *text = entry ? reinterpret_cast<StringGetCStringEntry>(entry)(source) : nullptr;
  if (!text) length = 0;
  return BuildString(text, length);
}

static size_t RequestBytes(int32_t size) { return size > 0 ? static_cast<size_t>(size) : 1; }

void *AllocateBuffer(int32_t size) { return malloc(RequestBytes(size)); }

void *ResizeBuffer(void *buffer, int32_t size) { return realloc(buffer, RequestBytes(size)); }

void ReleaseBuffer(void *buffer) { free(buffer); }
