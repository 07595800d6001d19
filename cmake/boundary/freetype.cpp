// Game code reaching for FreeType: must not compile.
#include <freetype/freetype.h>
#include <ft2build.h>
