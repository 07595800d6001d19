// Game code reaching for SDL by its own name: must not compile.
#include <SDL.h>
