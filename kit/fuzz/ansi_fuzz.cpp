// The local ANSI interpreter and the screen model it drives, fed what a
// program might send the caller. Holds: the cursor stays inside the window
// and the screen, and bytes fed in two pieces (cut anywhere, even inside a
// sequence) leave the same screen, cursor and attribute as fed in one.
#include <fuzzer/FuzzedDataProvider.h>

#include "kit/ansi_interpreter.hpp"
#include "kit/screen_model.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_require;

namespace {

bool same_screen(const kit::ScreenModel& a, const kit::ScreenModel& b) {
    for (int row = 1; row <= kit::ScreenModel::kRows; ++row)
        for (int column = 1; column <= kit::ScreenModel::kColumns; ++column) {
            const kit::Cell& x = a.cell(column, row);
            const kit::Cell& y = b.cell(column, row);
            if (x.ch != y.ch || x.attr != y.attr) return false;
        }
    return a.column() == b.column() && a.row() == b.row() && a.attr() == b.attr();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool session_window = in.ConsumeBool();
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const size_t cut = bytes.empty() ? 0 : static_cast<size_t>(data[0]) * bytes.size() / 256;

    kit::ScreenModel whole;
    kit::ScreenModel pieces;
    if (session_window) {
        whole.set_window(1, 24);
        pieces.set_window(1, 24);
    }
    kit::AnsiInterpreter one;
    one.feed(bytes, whole);
    kit::AnsiInterpreter two;
    two.feed(std::string_view(bytes).substr(0, cut), pieces);
    two.feed(std::string_view(bytes).substr(cut), pieces);

    fuzz_require(whole.column() >= 1 && whole.column() <= kit::ScreenModel::kColumns, "column on the screen");
    fuzz_require(whole.row() >= whole.window_top() && whole.row() <= whole.window_bottom(), "row in the window");
    fuzz_require(same_screen(whole, pieces), "two pieces draw what one does");
    for (int row = 1; row <= kit::ScreenModel::kRows; ++row) (void)whole.row_text(row);
    return 0;
}
