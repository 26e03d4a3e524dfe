// The PNG writer of the window's screenshots. The desktop links it from
// Debian's libstb; the web build compiles it here from the same header.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
