// The procedures that fixtures/sample.def exports; each answers with a value
// that shows which one was called and with what.
#include "sample_exports.h"

LRESULT SAMPLEWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return 1000 + window + message + wParam + static_cast<LRESULT>(lParam);
}

BOOL SAMPLEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return static_cast<BOOL>(2000 + dialog + message + wParam + lParam);
}

namespace rcfixture {
LRESULT SampleHook(int16_t code, WPARAM wParam, LPARAM lParam) {
    return 3000 + code + wParam + static_cast<LRESULT>(lParam);
}
}  // namespace rcfixture
