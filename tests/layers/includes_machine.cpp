// Built only by the layer tests: whether this include is found depends on the library linked.
#include "machine/Machine.h"

int LayerProbe() {
  return sizeof(zarvex::Machine) > 0 ? 0 : 1;
}
