#pragma once
// StillFrame: a copy of the colour a frame has drawn so far, put back on later frames instead of
// drawing the same picture again (the menu's background behind its windows).
// Contract:
//  - keep(key) copies the colour of the framebuffer bound for drawing (its read buffer: the back
//    buffer of the window, or colour attachment 0), inside the current viewport, into a texture
//    of the same channel sizes, pixel for pixel, and remembers `key` and the viewport. A
//    multisampled framebuffer is not kept (nothing can be blitted into it): restore() refuses.
//  - restore(key) copies it back into the framebuffer bound for drawing and answers true only when
//    a copy is kept under the same key and the viewport is the one it was kept from; otherwise it
//    draws nothing and answers false. The key stands for everything in the picture (the caller's
//    to choose); the viewport is checked here. covers(key) answers the same without drawing.
//  - Colour only: the depth buffer is left as it stands, so what is drawn over a restored frame
//    must not test against the picture's depth.
//  - GL's state is left as it was (framebuffer bindings, the 2-D texture binding, the scissor
//    test). forget() drops the copy and its GPU memory; so does the destructor. Without a context
//    both do nothing and restore() answers false.
#include <cstdint>

class StillFrame {
public:
    StillFrame() = default;
    ~StillFrame();
    StillFrame(const StillFrame&) = delete;
    StillFrame& operator=(const StillFrame&) = delete;

    void keep(uint64_t key);
    bool restore(uint64_t key) const;
    // Whether restore(key) would put the copy back now (nothing is drawn).
    bool covers(uint64_t key) const;
    void forget();
    bool kept() const { return kept_; }

private:
    unsigned framebuffer_ = 0, texture_ = 0;
    int viewport_[4] = {0, 0, 0, 0};
    int internalFormat_ = 0;
    uint64_t key_ = 0;
    bool kept_ = false;
    bool flipped_ = false;  // kept upside down (a window's copy)
};
