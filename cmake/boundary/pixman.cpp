// Game code reaching for pixman: must not compile.
#include <pixman.h>
