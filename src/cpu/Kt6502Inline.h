// The interpreter's body is one large function; compilers stop inlining small helpers into it
// once it is big, and a helper left out of line takes the local registers' address, which forces
// them into memory for the whole line. The attribute asks for every helper to be inlined into
// the function that carries it. A rarely taken path that such a function calls is kept out of it
// with the second one; it gets the registers by value, so their address is still never taken.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define ZARVEX_FLATTEN __attribute__((flatten))
#define ZARVEX_NOINLINE __attribute__((noinline))
#else
#define ZARVEX_FLATTEN
#define ZARVEX_NOINLINE
#endif
