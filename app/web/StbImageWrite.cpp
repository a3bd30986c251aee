// The desktop links Debian's libstb for this; the browser build compiles it in.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
