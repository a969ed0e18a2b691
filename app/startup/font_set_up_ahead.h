#pragma once

#include <thread>

namespace pemra {

// The font system's set-up, begun before Qt starts. Reading the font configuration and its
// caches is the largest single step of the start, and nothing in it needs the display: on a
// thread of its own it runs while Qt connects to the X server and loads its plug-ins.
class FontSetUpAhead {
public:
    FontSetUpAhead();
    // Waits for the set-up, if it is still running.
    ~FontSetUpAhead();

    // Returns once the set-up is done: before the first widget asks for a font, so that Qt
    // does not begin the same set-up beside it.
    void Wait();

    FontSetUpAhead(const FontSetUpAhead&) = delete;
    FontSetUpAhead& operator=(const FontSetUpAhead&) = delete;

private:
    std::thread m_thread;
};

}  // namespace pemra
