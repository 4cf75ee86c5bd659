// Q_FieldTop: where the field that holds byte position Point begins.
#include "fields/field_methods.h"
#include "fields/field_walk.h"

int32_t Q_FieldTop(HostString source, HostString separator, int32_t Point) {
  FieldAt at;
  return FindFieldHolding(source, separator, Point, &at) ? at.offset + 1 : 0;
}
