// Q_FieldNumber: the number of the field that holds a byte position.  The
// parameter is that position, although the host's declaration names it
// fieldNumber.
#include "fields/field_methods.h"
#include "fields/field_walk.h"

int32_t Q_FieldNumber(HostString source, HostString separator, int32_t position) {
  FieldAt at;
  return FindFieldHolding(source, separator, position, &at) ? at.number : 0;
}
