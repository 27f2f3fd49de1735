// Loading action assets: errors name the file and the field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/input/input_actions.h"
#include "engine/input/input_system.h"

using ::testing::HasSubstr;

namespace {

// Checks how input action assets are loaded from JSON and how their bindings are changed
// afterwards. Asset wraps the given entries in an asset "T" with a single map "M", so the error
// paths of its cases start at maps[0]. The text is pasted in as it stands: several entries need
// their own commas, and an empty string gives an empty list. The tests that read actions share one
// static input system, so they reset it before and after, enable the asset, queue control changes
// and call Update before reading a value.
std::string Asset(const std::string& actions, const std::string& bindings) {
    return R"({"name": "T", "maps": [{"name": "M", "actions": [)" + actions + R"(], "bindings": [)" + bindings + "]}]}";
}

TEST(ActionAsset, BadAssetsNameTheFieldAtFault) {
    // A valid action shared by the binding cases, so that the only fault left is the one in the
    // binding.
    const std::string jump = R"({"name": "Jump", "type": "Button"})";
    struct Case {
        std::string text;
        const char* message;
    };
    // Indices in the messages count from zero over the whole binding list, composite parts
    // included. In the case with a part named "up", the composite is bindings[0] and the faulty
    // part is bindings[1].
    const Case cases[] = {
        {"{", "t.json: "},
        {R"({"name": "T"})", "t.json: maps: expected a list"},
        {Asset(R"({"name": "Jump", "type": "Buton"})", ""), "maps[0].actions[0].type: unknown kind \"Buton\""},
        {Asset(R"({"type": "Button"})", ""), "maps[0].actions[0].name: missing"},
        {Asset(jump + "," + jump, ""), "maps[0].actions[1].name: duplicate action \"Jump\""},
        {Asset(R"({"name": "Jump", "type": "Button", "interactions": "Hold"})", ""),
         "maps[0].actions[0].interactions: unsupported interaction \"Hold\""},
        {Asset(jump, R"({"path": "<Keyboard>/spaec", "action": "Jump"})"),
         "maps[0].bindings[0].path: unknown control \"spaec\""},
        {Asset(jump, R"({"path": "<Keyboard>/space", "action": "Fly"})"),
         "maps[0].bindings[0].action: no action \"Fly\" in map \"M\""},
        {Asset(jump, R"({"path": "3DVector", "action": "Jump", "isComposite": true})"),
         "maps[0].bindings[0].path: unknown composite \"3DVector\""},
        {Asset(jump, R"({"path": "1DAxis", "action": "Jump", "isComposite": true})"),
         "maps[0].bindings[0]: composite without parts"},
        {Asset(jump, R"({"path": "1DAxis", "action": "Jump", "isComposite": true},
                       {"name": "up", "path": "<Keyboard>/w", "action": "Jump", "isPartOfComposite": true})"),
         "maps[0].bindings[1].name: \"up\" is not a part of 1DAxis"},
        {Asset(jump, R"({"name": "negative", "path": "<Keyboard>/q", "action": "Jump", "isPartOfComposite": true})"),
         "maps[0].bindings[0]: composite part without a composite"},
        // A number past double's range is a JSON error like any other, not a crash.
        {R"({"name": 1E77777, "maps": []})", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // The text is passed in directly; "t.json" is only the name the errors should give. A
            // case that loads without throwing goes on to the failure below.
            fl::InputActionAsset::FromJson(c.text, "t.json");
            ADD_FAILURE() << "loaded";
        } catch (const fl::LoadError& e) {
            // Checked apart from the case's own message, since most of those start at the field
            // and would pass without the file name.
            EXPECT_THAT(e.what(), HasSubstr("t.json: "));
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

TEST(ActionAsset, NamedAssetsComeFromTheContentFolderOrEmbeddedText) {
    // Load takes the bare name; as the error below shows, the folder and the .json ending are
    // added to it.
    EXPECT_NE(fl::InputActionAsset::Load("NewControls"), nullptr);
    try {
        fl::InputActionAsset::Load("NoSuchControls");
        ADD_FAILURE() << "loaded";
    } catch (const fl::LoadError& e) {
        EXPECT_THAT(e.what(), HasSubstr("input/NoSuchControls.json"));
    }
}

}  // namespace

namespace {

// Rebinding one binding or composite part: the action reads the new control at once; what
// cannot be rebound says why and changes nothing.
TEST(ActionAssetRebinding, ABindingOrPartTakesANewControlAndBadRequestsSayWhy) {
    fl::InputSystem::Reset();
    auto asset = fl::InputActionAsset::FromJson(
        R"({"name": "T", "maps": [{"name": "M", "actions": [{"name": "Jump", "type": "Button"},
            {"name": "Side", "type": "Value", "expectedControlType": "Axis"}], "bindings": [
            {"path": "<Keyboard>/space", "action": "Jump"},
            {"name": "1D", "path": "1DAxis", "action": "Side", "isComposite": true},
            {"name": "negative", "path": "<Keyboard>/a", "action": "Side", "isPartOfComposite": true},
            {"name": "positive", "path": "<Keyboard>/d", "action": "Side", "isPartOfComposite": true}]}]})",
        "t.json");
    // Enabled before any rebinding, so the changes below have to reach actions that are already
    // live.
    asset->Enable();
    ASSERT_TRUE(asset->SetBindingPath("M", 0, "<Keyboard>/k"));
    // The index runs over all bindings of the map: 0 is Jump's space, 1 the composite itself, 2
    // its negative part and 3 its positive part. This call therefore moves only the positive side
    // of Side from d to l.
    ASSERT_TRUE(asset->SetBindingPath("M", 3, "<Keyboard>/l"));
    EXPECT_EQ(asset->FindActionMap("M")->bindings()[3].path, "<Keyboard>/l");
    fl::InputDevice* keys = fl::InputSystem::Keyboard();
    fl::InputSystem::QueueChange(keys->Id(), "l", {1, 0});
    fl::InputSystem::QueueChange(keys->Id(), "k", {1, 0});
    fl::InputSystem::Update();
    EXPECT_TRUE(asset->FindAction("Jump")->IsPressed());
    // Only the positive part is held, so the axis reads a full 1; the negative part, still on a,
    // adds nothing.
    EXPECT_FLOAT_EQ(asset->FindAction("Side")->ReadValue<float>(), 1.0f);
    // Moved off a held control, the action lets go at once.
    ASSERT_TRUE(asset->SetBindingPath("M", 0, "<Keyboard>/j"));
    // No Update is run after the rebinding and k is still down, so the release has to come from
    // SetBindingPath itself.
    EXPECT_FALSE(asset->FindAction("Jump")->IsPressed());

    struct Case {
        const char* map;
        int index;
        const char* path;
        const char* why;
    };
    // Each case has a single fault: a map that does not exist, index 9 in a list of four, the
    // composite entry, which has parts instead of a control of its own, and a misspelt key.
    const Case cases[] = {
        {"X", 0, "<Keyboard>/k", "no action map \"X\""},
        {"M", 9, "<Keyboard>/k", "no binding 9"},
        {"M", 1, "<Keyboard>/k", "is a composite"},
        {"M", 0, "<Keyboard>/dee", "unknown control \"dee\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(asset->SetBindingPath(c.map, c.index, c.path, &error)) << c.why;
        EXPECT_THAT(error, HasSubstr(c.why));
    }
    // The last bad request was aimed at this very binding, so j still being there shows that a
    // refused path does not replace the old one.
    EXPECT_EQ(asset->FindActionMap("M")->bindings()[0].path, "<Keyboard>/j");
    fl::InputSystem::Reset();
}

// A whole-step direction rebound to a stick (the bindings screen allows it) steps only once
// the stick is past the press point: a stick resting off centre does not walk the hero.
TEST(ActionAsset, AWholeStepCompositeOnAStickStepsPastThePressPointOnly) {
    fl::InputSystem::Reset();
    // The raw strings need the j delimiter because the path 2DVector(mode=1) is followed by a
    // quote, and that bracket and quote would end a plain raw string early.
    auto asset = fl::InputActionAsset::FromJson(
        Asset(R"j({"name": "Move", "type": "Value", "expectedControlType": "Vector2"})j",
              R"j({"name": "Pad", "path": "2DVector(mode=1)", "action": "Move", "isComposite": true},
                 {"name": "up", "path": "<Gamepad>/leftStick/up", "action": "Move", "isPartOfComposite": true},
                 {"name": "down", "path": "<Gamepad>/leftStick/down", "action": "Move", "isPartOfComposite": true},
                 {"name": "left", "path": "<Gamepad>/leftStick/left", "action": "Move", "isPartOfComposite": true},
                 {"name": "right", "path": "<Gamepad>/leftStick/right", "action": "Move", "isPartOfComposite": true})j"),
        "t.json");
    asset->Enable();
    const int pad = fl::InputSystem::AddDevice("Gamepad", "Pad")->Id();
    // Each direction is judged by itself and gives a whole step or nothing. For (0.7, -0.1), right
    // is past the press point and down is not, so the move is (1, 0), not 0.7 to the side. For
    // (-0.3, 0.8) only up counts, which gives (0, 1).
    const struct {
        fl::Vec2 stick, move;
    } cases[] = {{{0.2f, 0}, {0, 0}}, {{0.7f, -0.1f}, {1, 0}}, {{-0.3f, 0.8f}, {0, 1}}};
    for (const auto& c : cases) {
        // Each change sets both axes of the stick, so nothing is left over from the case before
        // and no return to the centre is needed.
        fl::InputSystem::QueueChange(pad, "leftStick", c.stick);
        fl::InputSystem::Update();
        const fl::Vec2 move = asset->FindAction("Move")->ReadValue<fl::Vec2>();
        EXPECT_FLOAT_EQ(move.x, c.move.x) << c.stick.x << "," << c.stick.y;
        EXPECT_FLOAT_EQ(move.y, c.move.y) << c.stick.x << "," << c.stick.y;
    }
    fl::InputSystem::Reset();
}

}  // namespace
