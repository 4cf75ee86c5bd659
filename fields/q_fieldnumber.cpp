// Q_FieldNumber: the number of the field that holds a byte position.  The
// parameter keeps the name the host's declaration gives it, fieldNumber,
// although it is that byte position, not a field number.
#include "fields/field_methods.h"
#include "fields/field_walk.h"

int32_t Q_FieldNumber(HostString source, HostString separator, int32_t fieldNumber) {
  FieldAt at;
  return FindFieldHolding(source, separator, fieldNumber, &at) ? at.number : 0;
}
