// Game code reaching for the sound codec: must not compile.
#include <vorbis/vorbisfile.h>
