/* SDL's settings for the web build: SDL's own Emscripten settings, with the
   parts the page does not use left out, so that SDL builds from a plain list
   of its sources (no configure step, which costs minutes under emcc). */
#ifndef BUSGAME_WEB_SDL_CONFIG_H
#define BUSGAME_WEB_SDL_CONFIG_H

#include "SDL_config_emscripten.h"

/* emscripten's libc is a full C library. */
#define HAVE_LIBC 1

/* The game draws with its own OpenGL ES 3 code and Dear ImGui, never through
   SDL's 2D renderer. */
#undef SDL_VIDEO_RENDER_OGL_ES2
#define SDL_RENDER_DISABLED 1

/* Web Audio only: the disk and dummy drivers are for tests of SDL itself. */
#undef SDL_AUDIO_DRIVER_DISK
#undef SDL_AUDIO_DRIVER_DUMMY

/* Nothing is loaded at run time. */
#undef SDL_LOADSO_DLOPEN
#define SDL_LOADSO_DISABLED 1

#endif
