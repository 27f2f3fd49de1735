// Fuzzes the menu manager's templates (the menus it builds, desktop and handheld).
#include "fuzz/fuzz_support.h"
#include "game/menus/menu_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    fuzz::ReadAsValue<frost::MenuTemplates>(fuzz::Text(data, size), "menus.json");
    return 0;
}
