/*
 * Keeps a quad's vertices in memory and uploads them when its buffers are first asked for.
 */
#include "engine/rectangle.h"

#include <cstring>

#include "engine/gl_state.h"

namespace {
const float kUnitQuad[20] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1};
const uint32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
}  // namespace

GLManualRectangle::GLManualRectangle() { std::memcpy(data_, kUnitQuad, sizeof(data_)); }

GLManualRectangle::GLManualRectangle(const float* data, int bytes) {
    std::memcpy(data_, kUnitQuad, sizeof(data_));
    // Fewer than 80 bytes (20 floats) replace only the leading values, leaving the unit quad's for
    // the rest; bytes past 80 are ignored.
    if (data != nullptr && bytes > 0) std::memcpy(data_, data, bytes < 80 ? static_cast<size_t>(bytes) : 80u);
}

GLBuffers GLManualRectangle::getNativeBuffers() {
    if (buffers_.getNativeBuffers().vao == 0 && GLNative::hasContext()) buffers_.upload(data_, 4, 5, kQuadIndices, 6);
    return buffers_.getNativeBuffers();
}
