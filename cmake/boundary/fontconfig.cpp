// Game code reaching for fontconfig: must not compile.
#include <fontconfig/fontconfig.h>
