// Built only by the layer tests: whether the header named by ZARVEX_PROBE_HEADER is found depends
// on the library linked and on the folder the probe stands in for.
#include ZARVEX_PROBE_HEADER

int LayerProbe() {
  return 0;
}
