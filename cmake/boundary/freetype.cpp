// Game code reaching for FreeType: must not compile.
#include <ft2build.h>
#include <freetype/freetype.h>
