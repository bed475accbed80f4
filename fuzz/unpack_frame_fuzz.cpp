// A frame resource through the loader's header checks and on into the GDI: the
// palette and the device bitmap of whatever UnpackFrame accepts. The input is a
// frame file, packed here into a stream (first byte even), or a stream as it is
// (first byte odd), so that both the codec and the checks of the file header get
// inputs that reach them.
#include <cstdint>
#include <memory>
#include <vector>

#include "assets/frames.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tools/frametool/frame_packer.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::HeadlessOptions options;
    options.screen.width = 64;
    options.screen.height = 48;
    return platform::Start(std::make_unique<platform::HeadlessBackend>(options)) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 200000) return 0;
    std::vector<uint8_t> stream;
    if (data[0] & 1)
        stream.assign(data + 1, data + size);
    else
        stream = frametool::PackFrameStream(data + 1, size - 1);
    if (stream.empty()) return 0;

    // A block of exactly the stream's size stands for the loaded resource.
    HGLOBAL resource = GlobalAlloc(0, static_cast<DWORD>(stream.size()));
    if (!resource) return 0;
    auto* bytes = static_cast<uint8_t*>(GlobalLock(resource));
    for (size_t i = 0; i < stream.size(); ++i) bytes[i] = stream[i];
    GlobalUnlock(resource);
    HGLOBAL packed = UnpackFrame(resource, static_cast<DWORD>(stream.size()));
    GlobalFree(resource);
    if (!packed) return 0;

    // What the loader accepted, the GDI must take without reading past it.
    HPALETTE palette = BuildFramePalette(packed);
    HBITMAP bitmap = MakeFrameBitmap(packed, palette);
    if (bitmap) DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
    GlobalFree(packed);
    return 0;
}
