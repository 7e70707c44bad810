#pragma once
// Whether a GL context is current on this thread. GL-backed objects check it before any
// GPU work, so that every game object can be built and tested with no display at all.
namespace GLNative {
bool hasContext();
// Set by the window when it makes its context current (and by GL tests that make their own).
void setHasContext(bool current);
}  // namespace GLNative
