#pragma once
// OpenGL 3.3 core declarations. The functions come straight from libGL (Mesa
// and the GL vendor library export every core entry point), so no loader is
// needed for the few calls the front end makes itself.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
