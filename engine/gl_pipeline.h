#pragma once
// The few pieces of fixed-function state that drawing code outside the engine asks about or sets.
// Contract: every call does nothing (and answers false) without a current context.
//  - blending()/setBlending(): GL_BLEND, whose function the window sets once (source alpha).
//  - depthKeepsNearest(): the depth test is on, writes depth, and passes LESS or LEQUAL, so that
//    the stored depth only falls for the rest of the frame.
//  - takeErrors(): reads and clears GL's error flags; true when any was set.
//  - drawToWindow(width, height): later drawing goes to the window's own framebuffer, over
//    width x height pixels.
//  - finishDrawing(): returns once everything drawn so far is in the framebuffer.
namespace GLNative {
bool blending();
void setBlending(bool enabled);
bool depthKeepsNearest();
bool takeErrors();
void drawToWindow(int width, int height);
void finishDrawing();
}  // namespace GLNative
