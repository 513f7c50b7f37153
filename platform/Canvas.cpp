// The canvas interface holds no code of its own; this file gives the unit its place in the build.

#include "platform/Canvas.h"
