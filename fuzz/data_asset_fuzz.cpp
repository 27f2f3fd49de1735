// Fuzzes data assets (content/data/NAME.json records): the same text read as each kind
// of record the game loads by name.
#include "engine/physics/physics_material.h"
#include "engine/render/follow_camera.h"
#include "engine/ui/button.h"
#include "fuzz/fuzz_support.h"
#include "game/units/camera_shake_settings.h"
#include "game/units/jump_surface_settings.h"
#include "game/units/move_surface_settings.h"

namespace {
template <class T>
void Read(const fl::Json& j) {
    T record;
    // Record and context are new for each type, so nothing read or queued for one kind carries
    // over to the next.
    fl::LoadContext ctx;
    ctx.file = "fuzz.json";
    // The refusal is caught per type: text that one kind rejects is still tried as the remaining
    // kinds.
    try {
        fl::ReadRecord(j, record, ctx, "");
        ctx.RunFixups();
        (void)fl::WriteValue(record);
    } catch (const fl::LoadError&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    fl::Json j;
    try {
        j = fl::Assets::ParseJsonText(fuzz::Text(data, size), "fuzz.json");
    } catch (const fl::LoadError&) {
        // Text that is not JSON ends the input here, since the readers below all need a parsed
        // value.
        return 0;
    }
    Read<fl::PhysicsMaterial>(j);
    Read<fl::CameraNoise>(j);
    Read<fl::CameraFraming>(j);
    Read<fl::ButtonLook>(j);
    Read<frost::CameraShakeSettings>(j);
    Read<frost::JumpSurfaceSettings>(j);
    Read<frost::MoveSurfaceSettings>(j);
    return 0;
}
