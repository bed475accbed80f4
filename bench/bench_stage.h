// A saver stage for benchmarks: the platform over the headless backend with the
// module loaded and one black topmost window over the screen, recorded as the
// stage. One at a time; the destructor takes it all down.
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "win16/types.h"

class BenchStage {
public:
    BenchStage(int16_t width, int16_t height, platform::ColorMode mode);
    ~BenchStage();
    BenchStage(const BenchStage&) = delete;
    BenchStage& operator=(const BenchStage&) = delete;

    bool Ready() const { return m_window != 0; }

private:
    bool m_started{false};
    HWND m_window{0};
};
