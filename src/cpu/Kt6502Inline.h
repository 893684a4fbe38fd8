// The interpreter's body is one large function; compilers stop inlining small helpers into it
// once it is big, and a helper left out of line takes the local registers' address, which forces
// them into memory for the whole line. The attribute asks for every helper to be inlined into
// the function that carries it.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define ZARVEX_FLATTEN __attribute__((flatten))
#else
#define ZARVEX_FLATTEN
#endif
