// Q_FieldTop: where the field that holds a byte position begins.
#include "fields/field_methods.h"
#include "fields/field_walk.h"

int32_t Q_FieldTop(HostString source, HostString separator, int32_t position) {
  FieldAt at;
  return FindFieldHolding(source, separator, position, &at) ? at.offset + 1 : 0;
}
