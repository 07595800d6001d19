// Game code reaching for SDL_image through the SDL2 folder: must not compile.
#include <SDL2/SDL_image.h>
