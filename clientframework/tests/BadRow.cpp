// A table row whose role does not fit its parameter must not compile: built only by the
// clientframework_bad_row_* tests, which expect the compiler to refuse it with the row's name.
#include <clientframework/Interface.h>

#include <cstdint>

#if defined(BAD_ROW_NARROWS)
// an int64_t parameter taken as an int32_t would be cut on the wire
#define BAD_METHODS(M, X) M(X, 2, BAD_SET, setWide, (bool, In<int32_t>), (int64_t wide), (wide), false, SYNC, FORWARD)
#elif defined(BAD_ROW_OUT_BY_VALUE)
// an output through a value would never reach the caller
#define BAD_METHODS(M, X) M(X, 2, BAD_GET, getLevel, (void, Out<int32_t>), (int32_t level), (level), , SYNC, FORWARD)
#elif defined(BAD_ROW_COUNT)
// a role without its parameter
#define BAD_METHODS(M, X) M(X, 2, BAD_PAIR, setPair, (void, In<int32_t>, In<int32_t>), (int32_t a), (a), , SYNC, FORWARD)
#else
// the good row the others break
#define BAD_METHODS(M, X) M(X, 2, BAD_SET, setWide, (bool, In64<int64_t>), (int64_t wide), (wide), false, SYNC, FORWARD)
#endif

CF_DECLARE_SHAPES(Bad, BAD_METHODS)
