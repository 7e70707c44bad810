/*
 * One plain flag, false until setHasContext is called; nothing is probed.
 */
#include "engine/gl_state.h"

namespace {
bool contextCurrent = false;
}

namespace GLNative {
bool hasContext() { return contextCurrent; }
void setHasContext(bool current) { contextCurrent = current; }
}  // namespace GLNative
