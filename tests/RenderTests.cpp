/*
 * Draws small scenes, sprites and texts through the SDL backend, mostly offscreen, and checks the
 * pixels, the textures the painter keeps and the files it reads and writes. With the fixture,
 * panel() builds the scene and draw() runs an engine frame, renders it and returns the pixels. The
 * SdlPainter tests skip the scene and call the painter frame by frame, because what its cache
 * holds depends on what earlier frames drew. Sprite search paths and the raster cache are settings
 * of the whole process and outlive a test, so they have to be set before the drawing that relies
 * on them. The last tests feed window events to the engine and read components' inspection data.
 */
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/FrameFingerprint.h"
#include "platform/render/ImageHeader.h"
#include "platform/render/RasterFile.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlBackend.h"
#include "platform/render/SdlPainter.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/system/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlEvents.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60;
const std::filesystem::path dataFolder = BINGO_TEST_DATA_DIR;

struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
    // Sums of the three channels, so pure red at 255 is neither dark nor black. The black limit of
    // 30 leaves some room for rounding.
    bool dark() const { return r + g + b < 200; }
    bool black() const { return r + g + b < 30; }
};

// The frame as the player sees it, with its size.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Rows run from the top, four bytes a pixel: in a frame 540 wide, (1, 0) starts at byte 4 and
    // (0, 1) at byte 2160. The coordinates are not checked, so they have to lie inside the frame.
    Rgba at(int x, int y) const {
        auto index =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[index], rgba[index + 1], rgba[index + 2], rgba[index + 3]};
    }
    // Turns a channel of 0 to 1 into a byte with rounding, 0.5 into 128, and compares within the
    // tolerance. Alpha is left out of the comparison.
    bool isColor(int x, int y, Color color, int tolerance = 3) const {
        Rgba pixel = at(x, y);
        auto near = [&](int value, float channel) {
            return std::abs(value - static_cast<int>(channel * 255 + 0.5f)) <= tolerance;
        };
        return near(pixel.r, color.r) && near(pixel.g, color.g) && near(pixel.b, color.b);
    }
};

// A file that cannot be opened gives an empty vector, which the checks on the result then catch.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Some tests below have a local of the same name, a surface or a number, which hides this colour.
const Color red = Color::hex(0xFF0000);

// An offscreen 540x960 game area: the 1080x1920 canvas at half scale, canvas (0, 0) at pixel
// (270, 480), canvas y up, pixel y down.
class RenderTest : public ::testing::Test {
protected:
    // Done here and not in a constructor, because the ASSERT macros return from their function and
    // cannot be used in a constructor.
    void SetUp() override {
        backend = render::SdlBackend::createOffscreen(engine);
        ASSERT_NE(backend, nullptr);
    }
    // The search paths are static, so a test that pointed them at its own folder must not leave
    // them to the next one.
    void TearDown() override {
        render::SpriteLibrary::setSearchPaths(render::SpriteLibrary::defaultSearchPaths());
    }

    // The position is that of the panel's centre, measured from the centre of its parent, in
    // canvas units. On the 540x960 output, two units make one pixel.
    Object& panel(Object& parent, const char* name, Vec2 position, Vec2 size, Color color) {
        Object& object = parent.createChild(name);
        object.setAnchoredPosition(position);
        object.rect().sizeDelta = size;
        object.addComponent<Image>().color = color;
        return object;
    }
    // The engine frame runs first so that the drawing shows the state after it, and the pixels are
    // read last, once the scene is complete. They cover the game area, so its width is also the
    // length of a row.
    Frame draw() {
        engine.runFrame(frame);
        backend->beginFrame();
        render::SceneRenderer::render(engine, backend->painter());
        render::ScreenArea area = backend->gameArea();
        return {area.width, area.height, backend->readPixels()};
    }

    // The engine is declared before the backend made for it, so the backend is destroyed first.
    Engine engine;
    std::unique_ptr<render::SdlBackend> backend;
};

} // namespace

// --- the scene renderer ---

TEST_F(RenderTest, PanelLandsOnThePixelsItsCanvasRectangleMapsTo) {
    // Canvas x 0..200, y 150..250 -> pixels x 270..369, rows 355..404 (y flipped).
    panel(engine.sceneRoot(), "Panel", {100, 200}, {200, 100}, red);
    Frame shot = draw();
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);

    EXPECT_TRUE(shot.isColor(320, 380, red));
    // The corner pixels belong to the panel and those one step beyond each edge do not, so a shift
    // or a size wrong by a single pixel fails.
    for (auto [x, y] : {std::pair{270, 355}, {369, 355}, {270, 404}, {369, 404}})
        EXPECT_TRUE(shot.isColor(x, y, red)) << x << "," << y;
    for (auto [x, y] : {std::pair{269, 380}, {370, 380}, {320, 354}, {320, 405}})
        EXPECT_TRUE(shot.at(x, y).black()) << x << "," << y;
    // Mirrored in y, the panel would lie below the centre line.
    EXPECT_TRUE(shot.at(320, 580).black());
}

TEST_F(RenderTest, HiddenObjectsAndTransparentGroupsDrawNothing) {
    struct Case {
        const char* name;
        std::function<void(Object& parent, Object& panel)> hide;
    };
    // Two of the cases act on the panel's parent, so hiding has to work down the tree as well as
    // on the object itself.
    const std::vector<Case> cases{
        {"inactive object", [](Object&, Object& object) { object.setActive(false); }},
        {"inactive parent", [](Object& parent, Object&) { parent.setActive(false); }},
        {"zero group alpha above",
         [](Object& parent, Object&) { parent.addComponent<CanvasGroup>().alpha = 0; }},
        {"disabled image", [](Object&, Object& object) { object.getComponent<Image>()->setEnabled(false); }},
        {"transparent colour", [](Object&, Object& object) { object.getComponent<Image>()->setAlpha(0); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Object& parent = engine.sceneRoot().createChild("Parent");
        Object& object = panel(parent, "Panel", {0, 0}, {200, 200}, red);
        test.hide(parent, object);
        EXPECT_TRUE(draw().at(270, 480).black());
        // Removes the whole case, so the next one starts with an empty scene.
        parent.destroy();
    }
}

TEST_F(RenderTest, GroupAlphasMultiplyDownTheTree) {
    Object& outer = engine.sceneRoot().createChild("Outer");
    outer.addComponent<CanvasGroup>().alpha = 0.5f;
    Object& inner = outer.createChild("Inner");
    inner.addComponent<CanvasGroup>().alpha = 0.5f;
    panel(inner, "Panel", {0, 0}, {200, 200}, Color::white());
    // 0.5 times 0.5 leaves a quarter of white, 63.75 of 255. If one of the two groups were
    // ignored, the pixel would be near 128.
    Rgba pixel = draw().at(270, 480);
    EXPECT_NEAR(pixel.r, 64, 3);
}

TEST_F(RenderTest, KeptObjectsDrawOverTheSceneAndLayoutsAreRebuiltFirst) {
    Object& banner = panel(engine.sceneRoot(), "Banner", {0, 0}, {200, 200}, Color::hex(0x00FF00));
    // The banner was created first and would lie under the larger red panel if creation order
    // decided; being kept across scenes puts it on top.
    engine.keepAcrossScenes(banner);
    panel(engine.sceneRoot(), "Scene", {0, 0}, {400, 400}, red);

    // Two 100-wide children placed side by side from the row's left edge at canvas x -300.
    Object& row = engine.sceneRoot().createChild("Row");
    row.setAnchoredPosition({-200, -600});
    row.rect().sizeDelta = {200, 100};
    row.addComponent<HorizontalLayoutGroup>();
    // Both children are placed at (0, 0) and would cover each other. Seeing the two colours side
    // by side in the first frame shows that the layout ran before the drawing.
    panel(row, "First", {0, 0}, {100, 100}, red);
    panel(row, "Second", {0, 0}, {100, 100}, Color::hex(0x0000FF));

    Frame shot = draw();
    EXPECT_TRUE(shot.isColor(270, 480, Color::hex(0x00FF00)));
    EXPECT_TRUE(shot.isColor(145, 780, red));                  // canvas x -250
    EXPECT_TRUE(shot.isColor(195, 780, Color::hex(0x0000FF))); // canvas x -150
}

TEST_F(RenderTest, RectMaskClipsItsDescendantsOnly) {
    // The mask spans pixels 220..319; its child is twice as wide.
    Object& mask = panel(engine.sceneRoot(), "Mask", {0, 0}, {200, 200}, Color::clear());
    mask.addComponent<RectMask>();
    // Unclipped, the child would reach from pixel 170 to 369, so the checks at 215 and 325 would
    // find red.
    panel(mask, "Wide", {0, 0}, {400, 100}, red);
    // A mask nested in it but lying outside it clips its own children away entirely.
    Object& outside = mask.createChild("Outside");
    outside.setAnchoredPosition({300, 0});
    outside.rect().sizeDelta = {100, 100};
    outside.addComponent<RectMask>();
    // The nested mask spans canvas x 250 to 350 and the outer one -100 to 100: they share nothing.
    // The child's offset of -300 brings it back to the middle of the screen, where it would show
    // green if an empty overlap were taken for no clip at all.
    panel(outside, "Hidden", {-300, 0}, {50, 50}, Color::hex(0x00FF00));
    // Drawn after the masked subtree: not clipped.
    panel(engine.sceneRoot(), "After", {-300, 0}, {100, 100}, red);

    Frame shot = draw();
    EXPECT_TRUE(shot.isColor(225, 480, red));
    EXPECT_TRUE(shot.isColor(315, 480, red));
    EXPECT_TRUE(shot.at(215, 480).black());
    EXPECT_TRUE(shot.at(325, 480).black());
    EXPECT_TRUE(shot.isColor(270, 480, red)) << "the nested mask's child must not show";
    EXPECT_TRUE(shot.isColor(120, 480, red));
}

TEST_F(RenderTest, FingerprintChangesWithWhatIsDrawnAndOnlyWithIt) {
    Object& object = panel(engine.sceneRoot(), "Panel", {0, 0}, {200, 100}, red);
    Text& label = engine.sceneRoot().createChild("Label").addComponent<Text>();
    label.text = "12";
    // The fingerprint takes the painter's place, so the scene is walked as for a real frame but
    // nothing is drawn. A fresh one is used at each call, so a value cannot depend on an earlier
    // one.
    auto fingerprint = [&] {
        render::FrameFingerprint print;
        render::SceneRenderer::render(engine, print);
        return print.value();
    };
    const std::uint64_t shown = fingerprint();
    engine.runFrame(frame);
    EXPECT_EQ(fingerprint(), shown) << "a frame in which nothing changed";

    struct Change {
        const char* name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    Image& image = *object.getComponent<Image>();
    // Each change has to alter the value, and its undo has to bring back the very first one. The
    // new text has the same characters in another order, so a fingerprint of its length or its set
    // of characters would not do.
    const std::vector<Change> changes{
        {"moved",
         [&] {
             object.setAnchoredPosition({1, 0});
         },
         [&] {
             object.setAnchoredPosition({0, 0});
         }},
        {"scaled",
         [&] {
             object.setLocalScale({1.1f, 1, 1});
         },
         [&] {
             object.setLocalScale({1, 1, 1});
         }},
        {"hidden", [&] { object.setActive(false); }, [&] { object.setActive(true); }},
        {"recoloured", [&] { image.color.a = 0.5f; }, [&] { image.color = red; }},
        {"filled less",
         [&] {
             image.filled = true;
             image.fill.amount = 0.5f;
         },
         [&] {
             image.filled = false;
             image.fill.amount = 1;
         }},
        {"a new text", [&] { label.text = "21"; }, [&] { label.text = "12"; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        EXPECT_NE(fingerprint(), shown);
        change.undo();
        EXPECT_EQ(fingerprint(), shown);
    }
}

TEST_F(RenderTest, FillsCoverTheExpectedQuadrants) {
    struct Case {
        const char* name;
        render::Fill fill;
        // Top-left, top-right, bottom-left, bottom-right.
        std::array<bool, 4> covered;
    };
    using Method = render::FillMethod;
    // The fields of a fill are method, origin, amount and clockwise. Radial origin 0 starts at the
    // top, so a clockwise quarter covers the top right. Origin 1 starts at the right: three
    // quarters pass the bottom right, the bottom left and the top left, and leave the top right
    // empty.
    const std::vector<Case> cases{
        {"radial quarter", {Method::Radial360, 0, 0.25f, true}, {false, true, false, false}},
        {"radial quarter anticlockwise", {Method::Radial360, 0, 0.25f, false}, {true, false, false, false}},
        {"radial half", {Method::Radial360, 0, 0.5f, true}, {false, true, false, true}},
        {"radial three quarters from the right",
         {Method::Radial360, 1, 0.75f, true},
         {true, false, true, true}},
        {"horizontal half from the left", {Method::Horizontal, 0, 0.5f, true}, {true, false, true, false}},
        {"horizontal half from the right", {Method::Horizontal, 1, 0.5f, true}, {false, true, false, true}},
        {"vertical half from the bottom", {Method::Vertical, 0, 0.5f, true}, {false, false, true, true}},
        {"vertical half from the top", {Method::Vertical, 1, 0.5f, true}, {true, true, false, false}},
        {"empty", {Method::Radial360, 0, 0, true}, {false, false, false, false}},
        {"full", {Method::Radial360, 0, 1, true}, {true, true, true, true}},
    };
    render::SpriteLibrary::setSearchPaths({dataFolder});
    render::SpriteRef square = render::SpriteLibrary::get("white_square");
    ASSERT_NE(square, nullptr);

    // A 400x400 canvas square at the centre: pixels 170..369 by 380..579.
    Object& object = panel(engine.sceneRoot(), "Meter", {0, 0}, {400, 400}, red);
    Image& image = *object.getComponent<Image>();
    image.filled = true;
    // The middle of each quadrant, 50 pixels from the centre (270, 480) both ways, in the order of
    // `covered`.
    const std::array<std::pair<int, int>, 4> quadrants{{{220, 430}, {320, 430}, {220, 530}, {320, 530}}};
    // Each fill is drawn once with a sprite and once without. The sprite is white, so its tint
    // makes it the same red as the plain panel.
    for (render::SpriteRef sprite : {square, render::SpriteRef()}) {
        image.setSprite(sprite);
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.name) + (sprite ? " (sprite)" : " (plain panel)"));
            image.fill = test.fill;
            Frame shot = draw();
            for (std::size_t quadrant = 0; quadrant < 4; ++quadrant) {
                auto [x, y] = quadrants[quadrant];
                // Compares both ways: a covered quadrant has to be red and an uncovered one must
                // not be.
                EXPECT_EQ(shot.isColor(x, y, red), test.covered[quadrant]) << "quadrant " << quadrant;
            }
        }
    }
}

TEST_F(RenderTest, TextDrawsInsideItsBox) {
    struct Case {
        const char* name;
        render::HorizontalAlign align;
        std::string text;
        float fontSize;
    };
    const std::vector<Case> cases{
        {"left", render::HorizontalAlign::Left, "Bingo", 80},
        {"centre", render::HorizontalAlign::Center, "Bingo", 80},
        {"right", render::HorizontalAlign::Right, "Bingo", 80},
        {"wrapped", render::HorizontalAlign::Left, "the quick brown fox jumps over the lazy dog", 60},
    };
    // A white background 800x600 (pixels 70..469 by 330..629) with a 480x400 text box in its middle
    // (pixels 150..389 by 380..579).
    panel(engine.sceneRoot(), "Background", {0, 0}, {800, 600}, Color::white());
    Object& label = engine.sceneRoot().createChild("Label");
    label.rect().sizeDelta = {480, 400};
    // The text keeps its default colour, which has to be dark for the count on the white
    // background to work.
    Text& text = label.addComponent<Text>();
    const int left = 150, right = 389, top = 380, bottom = 579;

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        text.text = test.text;
        text.fontSize = test.fontSize;
        text.horizontalAlign = test.align;
        Frame shot = draw();
        // The extremes start outside the range, so the first dark pixel sets both. The scan stops
        // at the edges of the white background, because the black beyond it would count as ink.
        int inside = 0, outside = 0, minX = shot.width, maxX = -1;
        for (int y = 330; y < 630; ++y)
            for (int x = 70; x < 470; ++x) {
                if (!shot.at(x, y).dark())
                    continue;
                bool inBox = x >= left && x <= right && y >= top && y <= bottom;
                (inBox ? inside : outside) += 1;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        EXPECT_GT(inside, 200);
        EXPECT_EQ(outside, 0);
        // Six pixels leave room for the space a glyph keeps beside its ink. The wrapped case is
        // aligned left as well and is checked here.
        if (test.align == render::HorizontalAlign::Left) {
            EXPECT_LE(minX - left, 6);
        } else if (test.align == render::HorizontalAlign::Right) {
            EXPECT_LE(right - maxX, 6);
        } else {
            // The middle of the ink may lie up to 4 pixels from the middle of the box, 269.5.
            EXPECT_NEAR((minX + maxX) / 2.0, (left + right) / 2.0, 4);
        }
    }
}

// One rule fits every text to its box: the largest size of its range at which no line is wider than
// the box, no word is broken and its lines are no taller than the box.
TEST_F(RenderTest, TextShrinksToTheLargestSizeOfItsRangeThatFitsItsBox) {
    struct Case {
        const char* name;
        std::string text;
        float fontSize;
        float minFontSize;
        bool wrap;
        render::PixelRect box;
        int expected; // 0: shrunk below fontSize but not to its smallest size
    };
    // A minimum of 0 lets the text choose its own lower end, which is 36 for a size of 60. The
    // lower end holds even if the text still overflows, as with 50 in a box 200 wide. A single
    // line counts as tall as its pixel size, so a box of 45 gives 45.
    const std::vector<Case> cases{
        {"fits", "Bingo", 60, 0, false, {0, 0, 480, 100}, 60},
        {"too wide", "DAUB FAST TO CHARGE", 60, 0, false, {0, 0, 500, 100}, 0},
        {"beyond its range", "DAUB FAST TO CHARGE", 60, 50, false, {0, 0, 200, 100}, 50},
        {"default range", "DAUB FAST TO CHARGE", 60, 0, false, {0, 0, 100, 100}, 36},
        {"a word wider than the box", "CHANGE MY CONSENT ANSWER", 60, 0, true, {0, 0, 260, 300}, 0},
        {"lines taller than the box",
         "the quick brown fox jumps over the lazy dog",
         40,
         0,
         true,
         {0, 0, 400, 100},
         0},
        {"a single line taller than the box", "Bingo", 60, 0, false, {0, 0, 480, 45}, 45},
    };
    Text& text = engine.sceneRoot().createChild("Label").addComponent<Text>();
    render::Painter& painter = backend->painter();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        text.text = test.text;
        text.fontSize = test.fontSize;
        text.minFontSize = test.minFontSize;
        text.wrap = test.wrap;
        const int size = text.fittedPixelSize(painter, test.box, 1);
        // Wrapped lines are measured with the rule's margin: 1/40 of the width and 2 pixels.
        const int wrap = static_cast<int>(test.box.width);
        // States the rule a second time, apart from the code under test. For a box 260 wide the
        // wrap width is 260 - 6 - 2 = 252; 0 stands for no wrapping.
        auto fits = [&](int pixels) {
            const auto extent =
                painter.measureText(test.text, pixels, false, test.wrap ? wrap - wrap / 40 - 2 : 0);
            // Several lines use the measured height, a single one its pixel size, which may be
            // less than the height of a line of the font.
            const float height = extent->lines > 1 ? extent->height : static_cast<float>(pixels);
            return !extent->brokenWord && extent->width <= test.box.width && height <= test.box.height;
        };
        if (test.expected > 0) {
            EXPECT_EQ(size, test.expected);
        } else {
            // The result fits, one pixel more does not, and the lower end was not reached:
            // together that makes it the largest size that fits.
            EXPECT_LT(size, test.fontSize);
            EXPECT_GT(size, text.smallestFontSize());
            EXPECT_TRUE(fits(size));
            EXPECT_FALSE(fits(size + 1));
        }
    }
    // A painter that cannot measure (the frame fingerprint) leaves every text at its own size.
    render::FrameFingerprint fingerprint;
    text.text = "DAUB FAST TO CHARGE";
    text.minFontSize = 0;
    text.wrap = false;
    // The text's size is still 60 from the last case. The same words in the same box came down to
    // 36 with the painter that can measure.
    EXPECT_EQ(text.fittedPixelSize(fingerprint, {0, 0, 100, 100}, 1), 60);
}

TEST_F(RenderTest, TextOutlineIsDrawnUnderTheGlyphs) {
    panel(engine.sceneRoot(), "Background", {0, 0}, {800, 600}, Color::white());
    Object& label = engine.sceneRoot().createChild("Label");
    label.rect().sizeDelta = {480, 400};
    Text& text = label.addComponent<Text>();
    text.text = "Bingo";
    text.fontSize = 80;
    text.color = Color::white();
    // Counts over the pixels of the text box, rows 380 to 579 and columns 150 to 389, all of which
    // the white background covers.
    auto darkPixels = [&] {
        Frame shot = draw();
        int count = 0;
        for (int y = 380; y < 580; ++y)
            for (int x = 150; x < 390; ++x)
                count += shot.at(x, y).dark() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(darkPixels(), 0) << "white on white";
    // The glyphs stay white on white, so whatever dark pixels appear now come from the outline.
    text.outline = 6;
    EXPECT_GT(darkPixels(), 200);
}

// --- sprites ---

TEST_F(RenderTest, SpriteLibraryReadsNaturalSizesWithoutRasterising) {
    testsupport::ScratchFolder folder;
    struct Case {
        const char* name;
        std::string root;
        Vec2 size;
    };
    // Each root element has a trap for a simple search: single quotes, a unit, commas in the
    // viewBox, "stroke-width", a percentage that gives no size, spaces around the equals sign, or
    // another value that contains the attribute's name.
    const std::vector<Case> cases{
        {"attributes", R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="150">)", {300, 150}},
        {"pixels, single quotes", "<svg width='64px' height='32px' viewBox='0 0 8 4'>", {64, 32}},
        {"viewBox only", R"(<svg viewBox="0,0 120 80" stroke-width="3">)", {120, 80}},
        {"percentages fall back to the viewBox",
         R"(<svg width="100%" height="100%" viewBox="0 0 40 20">)",
         {40, 20}},
        {"a name inside another value is not the attribute",
         R"(<svg data-note="width='5' height='5'" height = "20"
             width="30">)",
         {30, 20}},
    };
    // An XML declaration goes before the root, so the reader has to find the svg element and
    // cannot expect it at the start of the file.
    for (std::size_t index = 0; index < cases.size(); ++index)
        writeText(folder / ("sprite" + std::to_string(index) + ".svg"),
                  R"(<?xml version="1.0"?>)"
                  "\n" +
                      cases[index].root + R"(<rect width="1" height="1"/></svg>)");
    // The scratch folder is searched first and the data folder second; the sprite looked up last
    // in this group exists in the data folder.
    render::SpriteLibrary::setSearchPaths({folder.path(), dataFolder});
    for (std::size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(cases[index].name);
        render::SpriteRef sprite = render::SpriteLibrary::get("sprite" + std::to_string(index));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->naturalSize, cases[index].size);
    }
    // Two lookups return the same pointer, not just equal sprites.
    EXPECT_EQ(render::SpriteLibrary::get("sprite0"), render::SpriteLibrary::get("sprite0")) << "cached";
    EXPECT_EQ(render::SpriteLibrary::get("white_square")->naturalSize, (Vec2{100, 100})) << "second folder";

    // A PNG's size comes from its header: this one is a 36x64 screenshot.
    Engine small;
    auto shooter = render::SdlBackend::createOffscreen(small, 36, 64);
    shooter->beginFrame();
    ASSERT_TRUE(shooter->savePng(folder / "shot.png"));
    render::SpriteLibrary::setSearchPaths({folder.path()});
    ASSERT_NE(render::SpriteLibrary::get("shot"), nullptr);
    EXPECT_EQ(render::SpriteLibrary::get("shot")->naturalSize, (Vec2{36, 64}));
}

TEST_F(RenderTest, MissingSpriteIsNoneWithOneWarning) {
    render::SpriteLibrary::setSearchPaths({dataFolder});
    // Takes out the lines logged so far, so the second call returns those of this test alone.
    Log::takeNewLines();
    EXPECT_EQ(render::SpriteLibrary::get("no_such_sprite"), nullptr);
    // The second lookup has to remember that the first found nothing: no sprite again, but no
    // second warning.
    EXPECT_EQ(render::SpriteLibrary::get("no_such_sprite"), nullptr);
    auto lines = Log::takeNewLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const Log::Line& line) {
                                return line.level == Log::Level::Warning &&
                                       line.text.find("no_such_sprite") != std::string::npos;
                            }),
              1);
}

TEST_F(RenderTest, SvgSpriteDrawsItsColourAtItsNativeSizeAndKeepsItsAspect) {
    testsupport::ScratchFolder folder;
    writeText(folder / "blob.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="150">)"
                                   R"(<rect width="300" height="150" fill="#3366cc"/></svg>)");
    render::SpriteLibrary::setSearchPaths({folder.path()});
    const Color blue = Color::hex(0x3366CC);

    Object& object = engine.sceneRoot().createChild("Blob");
    Image& image = object.addComponent<Image>();
    image.setSprite(render::SpriteLibrary::get("blob"));
    image.setNativeSize();
    // Canvas units: on the half-scale output these are 150x75 pixels.
    EXPECT_EQ(object.size(), (Vec2{300, 150}));
    Frame shot = draw(); // pixels 195..344 by 443..517
    EXPECT_TRUE(shot.isColor(270, 480, blue));
    EXPECT_TRUE(shot.isColor(200, 448, blue));
    EXPECT_TRUE(shot.at(190, 480).black());

    // In a 400x400 square the 2:1 sprite is letterboxed to 400x200: rows 430..529 only.
    object.rect().sizeDelta = {400, 400};
    image.preserveAspect = true;
    shot = draw();
    // Rows 420 and 540 are inside the object, which spans 380 to 579, but outside the fitted
    // picture. A stretched sprite would colour them.
    EXPECT_TRUE(shot.isColor(270, 435, blue));
    EXPECT_TRUE(shot.at(270, 420).black());
    EXPECT_TRUE(shot.at(270, 540).black());
}

TEST_F(RenderTest, RawImageDrawsThePartOfItsPicture) {
    // Two texels: red on the left, green on the right; the right half alone fills the object.
    auto picture = render::Picture::make(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
    ASSERT_NE(picture, nullptr);
    Object& object = engine.sceneRoot().createChild("Icon");
    object.rect().sizeDelta = {200, 200};
    RawImage& raw = object.addComponent<RawImage>();
    raw.setPicture(picture);
    // Left, bottom or top, width and height as fractions of the picture: from the middle, half as
    // wide, at full height.
    raw.uv = {0.5f, 0, 0.5f, 1};
    Frame shot = draw();
    // Two points near opposite corners. The left one would be red if the whole picture were drawn.
    EXPECT_TRUE(shot.isColor(225, 435, Color::hex(0x00FF00)));
    EXPECT_TRUE(shot.isColor(315, 525, Color::hex(0x00FF00)));
}

TEST(SdlPainter, UploadsPicturesOnceAndDropsDeadOnesAndTheLeastRecentlyDrawn) {
    Engine engine;
    auto backend = render::SdlBackend::createOffscreen(engine, 64, 64);
    ASSERT_NE(backend, nullptr);
    // The cast to a reference throws if the backend had another kind of painter, so the test ends
    // there rather than going on with a wrong object.
    auto& painter = dynamic_cast<render::SdlPainter&>(backend->painter());
    auto drawPicture = [&](const render::PictureRef& picture) {
        painter.drawPicture(*picture, {0, 0, 8, 8}, {0, 0, 1, 1}, Color::white());
    };
    painter.beginFrame();
    ASSERT_EQ(painter.cachedTextureCount(), 0u);

    auto kept = render::Picture::make(1, 1, {1, 2, 3, 255});
    auto dropped = render::Picture::make(1, 1, {4, 5, 6, 255});
    drawPicture(kept);
    drawPicture(dropped);
    // Drawn a second time, it must not be uploaded again: two pictures, two textures.
    drawPicture(kept);
    EXPECT_EQ(painter.cachedTextureCount(), 2u);
    // The cache does not keep a picture alive. Once the last reference is gone, the start of the
    // next frame drops its texture.
    dropped.reset();
    painter.beginFrame();
    EXPECT_EQ(painter.cachedTextureCount(), 1u);

    // More pictures than the cache holds; the first one is drawn again last, so it stays.
    const std::size_t limit = render::SdlPainter::CacheLimits{}.textures;
    // With `kept` at the front the list grows to limit + 10 pictures, all of them drawn in one
    // frame.
    std::vector<render::PictureRef> pictures{kept};
    while (pictures.size() < limit + 10)
        pictures.push_back(render::Picture::make(1, 1, {0, 0, 0, 255}));
    for (const auto& picture : pictures)
        drawPicture(picture);
    drawPicture(kept);
    EXPECT_EQ(painter.cachedTextureCount(), limit + 10) << "nothing drawn in a frame goes before it ends";
    painter.beginFrame();
    // The excess of ten goes when the next frame begins. `kept` was drawn last and stays; the ones
    // drawn longest ago, from pictures[1] on, are gone.
    EXPECT_EQ(painter.cachedTextureCount(), limit);
    drawPicture(kept);
    EXPECT_EQ(painter.cachedTextureCount(), limit);
    // Drawing it uploads it again, and the count rises by one. Had it still been in the cache, the
    // count would not have moved, as it did not for `kept`.
    drawPicture(pictures[1]);
    EXPECT_EQ(painter.cachedTextureCount(), limit + 1) << "the least recently drawn went";
}

TEST(SdlPainter, RasterisesSvgsAtTheirDrawnSizeOnceTheSizeHoldsStill) {
    Engine engine;
    auto backend = render::SdlBackend::createOffscreen(engine, 64, 64);
    ASSERT_NE(backend, nullptr);
    auto& painter = dynamic_cast<render::SdlPainter&>(backend->painter());
    render::SpriteLibrary::setSearchPaths({dataFolder});
    render::SpriteRef square = render::SpriteLibrary::get("white_square"); // 100x100
    ASSERT_NE(square, nullptr);
    // One frame with a single sprite, so the sizes passed to successive calls are the sizes the
    // painter compares from frame to frame.
    auto drawFrame = [&](float width, float height) {
        painter.beginFrame();
        painter.drawSprite(*square, {0, 0, width, height}, Color::white(), {});
    };
    auto exactBytes = [](int width, int height) { return static_cast<std::size_t>(width * height * 4); };

    // At another aspect than its own, still one texel per pixel.
    drawFrame(37, 23);
    // There is no earlier size to differ from, so the first drawing counts as at rest and is
    // rasterised exactly: 37 * 23 * 4 = 3404 bytes.
    EXPECT_EQ(painter.cachedTextureCount(), 1u);
    EXPECT_EQ(painter.cachedTextureBytes(), exactBytes(37, 23));
    drawFrame(37, 23);
    EXPECT_EQ(painter.cachedTextureCount(), 1u) << "the same size is not rasterised again";

    // A size that changes from frame to frame (a scale tween) takes a half-octave step texture;
    // once it holds still for a frame it gets its own.
    drawFrame(41, 25);
    EXPECT_EQ(painter.cachedTextureCount(), 2u);
    // The second texture exists but does not have the 41 * 25 * 4 bytes of an exact one: it was
    // made at a step size.
    EXPECT_NE(painter.cachedTextureBytes(), exactBytes(37, 23) + exactBytes(41, 25));
    std::size_t withStep = painter.cachedTextureBytes();
    drawFrame(41, 25);
    // The size is the same as in the frame before, so the exact raster joins the first one and the
    // step.
    EXPECT_EQ(painter.cachedTextureCount(), 3u);
    EXPECT_EQ(painter.cachedTextureBytes(), withStep + exactBytes(41, 25));

    // Once the move has passed them, its steps go, although the cache is far below its budget;
    // the rasters of sizes at rest stay.
    for (float width : {50.0f, 60.0f, 70.0f})
        drawFrame(width, width * 25 / 41);
    // The second frame at this width is the first at rest and makes its exact raster; the three
    // after it give the steps time to go.
    drawFrame(70, 70.0f * 25 / 41);
    for (int frame = 0; frame < 3; ++frame)
        drawFrame(70, 70.0f * 25 / 41);
    // 70 * 25 / 41 is 42.7, rasterised as 43 rows. The widths 50 and 60 were drawn for one frame
    // each and leave nothing behind.
    EXPECT_EQ(painter.cachedTextureBytes(), exactBytes(37, 23) + exactBytes(41, 25) + exactBytes(70, 43));
}

TEST(SdlPainter, ASizeComingToRestOnAHalfOctaveStepKeepsItsStepTexture) {
    testsupport::ScratchFolder folder;
    render::SpriteLibrary::setSearchPaths(render::SpriteLibrary::defaultSearchPaths());
    render::SpriteRef ball = render::SpriteLibrary::get("ball_b"); // 160x160
    ASSERT_NE(ball, nullptr);
    // The pixels of the last of these frames, each the ball drawn at a size, and the textures kept.
    auto draw = [&](std::initializer_list<float> sizes) {
        // An engine and a backend of its own for each call, so the cache starts empty and two
        // sequences can be compared without influence on one another.
        Engine engine;
        auto backend = render::SdlBackend::createOffscreen(engine, 90, 160);
        auto& painter = dynamic_cast<render::SdlPainter&>(backend->painter());
        std::vector<std::uint8_t> pixels;
        for (float size : sizes) {
            backend->beginFrame();
            // The pixels are overwritten in each round, so the caller gets those of the last size,
            // with the textures still held at that point.
            painter.drawSprite(*ball, {0, 0, size, size}, Color::white(), {});
            pixels = backend->readPixels();
        }
        return std::pair{pixels, painter.cachedTextureCount()};
    };
    // Runs without a folder of rasters, so the textures are made here and not read from files that
    // another run has written.
    render::SdlPainter::setRasterCache({}, false);
    // 80 pixels is half the ball's size, a half-octave step: the frame on the move made that
    // texture, and at rest it is kept as the exact one rather than rasterised again.
    const auto [settled, kept] = draw({60, 80, 80});
    EXPECT_EQ(kept, 2u) << "the ball at 60 pixels and at 80";
    const auto [fresh, made] = draw({80});
    EXPECT_EQ(made, 1u);
    EXPECT_EQ(settled, fresh) << "the same pixels as a raster made at rest";
    // Moving again, at 75 pixels (whose step is the 80-pixel raster), it draws the texture it rests
    // with, as it would have drawn a step texture of its own; the step it took for 100 pixels is
    // dropped as it moves on.
    const auto [moving, after] = draw({60, 80, 80, 100, 75});
    EXPECT_EQ(after, 2u) << "the ball at 60 pixels and at 80";
    // Without the rest at 80 the last frame takes a step texture of its own. The pixels must not
    // tell which of the two was used.
    EXPECT_EQ(moving, draw({60, 100, 75}).first);

    // The build's raster run rasterises at rest all the same, to write the raster.
    render::SdlPainter::setRasterCache(folder.path(), true);
    draw({60, 80, 80});
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        written.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before the two sizes
    // are checked by position.
    std::sort(written.begin(), written.end());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_TRUE(written[0].ends_with("@60x60.raster")) << written[0];
    EXPECT_TRUE(written[1].ends_with("@80x80.raster")) << written[1];
    // The setting is static and the scratch folder disappears with this test, so the painter is
    // pointed back at the build's rasters, for reading.
    render::SdlPainter::setRasterCache(std::filesystem::path(GENERATED_ASSET_DIR) / "rasters", false);
}

TEST(SdlPainter, AboveItsBudgetDropsWhatWasNotDrawnLatelyAndKeepsWhatIsDrawn) {
    Engine engine;
    auto backend = render::SdlBackend::createOffscreen(engine, 64, 64);
    ASSERT_NE(backend, nullptr);
    constexpr std::size_t pictureBytes = 8 * 8 * 4;
    render::SdlPainter::CacheLimits limits;
    // Room for three pictures of 256 bytes, 768 in all. With one recent frame, a texture is
    // protected if the last frame drew it.
    limits.budgetBytes = 3 * pictureBytes;
    limits.recentFrames = 1;
    // A second painter on the backend's renderer, because the limits are given when it is made. It
    // has a cache of its own.
    render::SdlPainter painter(dynamic_cast<render::SdlPainter&>(backend->painter()).renderer(), limits);
    std::vector<render::PictureRef> pictures;
    for (int i = 0; i < 6; ++i)
        pictures.push_back(render::Picture::make(
            8, 8, std::vector<std::uint8_t>(pictureBytes, static_cast<std::uint8_t>(40 * i))));
    std::vector<render::SdlPainter::RecordedCall> calls;
    painter.recordCalls(&calls);
    // Draws the pictures as one frame; the textures the frame copied.
    auto frame = [&](std::initializer_list<int> drawn) {
        calls.clear();
        painter.beginFrame();
        for (int i : drawn)
            painter.drawPicture(*pictures[i], {0, 0, 8, 8}, {0, 0, 1, 1}, Color::white());
        std::vector<SDL_Texture*> textures;
        for (const auto& call : calls)
            if (call.kind == render::SdlPainter::RecordedCall::Kind::Copy)
                textures.push_back(call.texture);
        return textures;
    };

    // A steady screen above the budget keeps all it draws: nothing is made again.
    const std::vector<SDL_Texture*> steady = frame({0, 1, 2, 3, 4});
    EXPECT_EQ(frame({0, 1, 2, 3, 4}), steady);
    EXPECT_EQ(frame({0, 1, 2, 3, 4}), steady);
    EXPECT_EQ(painter.cachedTextureCount(), 5u);

    // Another screen replaces it: what the last frame drew stays for `recentFrames`, then the least
    // recently drawn go down to the budget.
    frame({5});
    // The five of the last frame are still protected, so the sixth comes on top of them.
    EXPECT_EQ(painter.cachedTextureCount(), 6u);
    const std::vector<SDL_Texture*> five = frame({5});
    // Now the last frame drew picture 5 alone, so the others lose their protection and the cache
    // shrinks to three textures.
    EXPECT_EQ(painter.cachedTextureBytes(), limits.budgetBytes);

    // Within a frame too, each new texture makes room by dropping one not drawn lately; the one
    // the last frame drew stays.
    const std::vector<SDL_Texture*> next = frame({0, 1, 2, 5});
    // Of the three textures left, 5 is protected and the other two are not. They make room for 0
    // and 1; for 2 nothing more may go, which makes four textures, one above the budget.
    EXPECT_EQ(painter.cachedTextureCount(), 4u);
    EXPECT_EQ(next.back(), five.front());
}

TEST(SdlPainter, ABackendsCacheGrowsWithItsOutputSoThatAHighDensityScreenKeepsItsTextures) {
    // Five pictures of 4 MB: more than the cache holds for 540x960, less than it holds for the
    // 1170x2532 of a phone's page at 3 pixels a point.
    constexpr int side = 1024;
    std::vector<render::PictureRef> pictures;
    for (int i = 0; i < 5; ++i)
        pictures.push_back(render::Picture::make(
            side, side,
            std::vector<std::uint8_t>(std::size_t{side} * side * 4, static_cast<std::uint8_t>(40 * i))));
    const std::size_t drawnBytes = pictures.size() * side * side * 4;
    // Guards the premise: if the default limit held all five pictures, the smaller output would
    // have nothing to drop and the case would prove nothing.
    ASSERT_GT(drawnBytes, render::SdlPainter::CacheLimits{}.bytes);
    struct Case {
        int width;
        int height;
        std::size_t keptAfterAFrame;
    };
    // The larger output has 2962440 pixels against 518400, between five and six times as many, and
    // its cache has to hold the fifth picture as well.
    for (const Case& size : {Case{540, 960, 4}, Case{1170, 2532, 5}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        Engine engine;
        auto backend = render::SdlBackend::createOffscreen(engine, size.width, size.height);
        ASSERT_NE(backend, nullptr);
        auto& painter = dynamic_cast<render::SdlPainter&>(backend->painter());
        // Two frames draw the same five pictures, so they are in steady use when the cache is
        // counted.
        for (int frame = 0; frame < 2; ++frame) {
            painter.beginFrame();
            for (const auto& picture : pictures)
                painter.drawPicture(*picture, {0, 0, 100, 100}, {0, 0, 1, 1}, Color::white());
        }
        // Textures drawn in a frame are kept until it ends, so the count is taken after the next
        // one has begun.
        painter.beginFrame();
        EXPECT_EQ(painter.cachedTextureCount(), size.keptAfterAFrame);
    }
}

TEST(SdlPainter, APartialRedrawDrawsOnlyWhereTheFrameChangedAndShowsWhatAWholeRedrawShows) {
    // The same frames drawn by a painter that redraws only what changed and by one that draws
    // everything every frame: the pixels must agree after every change.
    Engine partialEngine;
    Engine wholeEngine;
    auto partialBackend = render::SdlBackend::createOffscreen(partialEngine, 90, 160);
    auto wholeBackend = render::SdlBackend::createOffscreen(wholeEngine, 90, 160);
    ASSERT_NE(partialBackend, nullptr);
    ASSERT_NE(wholeBackend, nullptr);
    auto& partial = dynamic_cast<render::SdlPainter&>(partialBackend->painter());
    // Switched on for one painter alone; the other one draws everything and serves as the
    // reference.
    partial.setPartialRedraw(true);

    // All bytes are 128, so the picture is half transparent. What lies under it shows through, and
    // drawing it a second time without first restoring what is below would change the pixels.
    auto translucent = render::Picture::make(2, 2, std::vector<std::uint8_t>(16, 128));
    auto star =
        render::Sprite::fromPicture("star", render::Picture::make(4, 4, std::vector<std::uint8_t>(64, 255)));
    struct Item {
        enum class Kind { Fill, Picture, Radial, ClippedFill } kind;
        render::PixelRect rect;
        Color color = Color::white();
        float amount = 1;
        // Used by the clipped fill alone; the other kinds ignore it.
        render::PixelRect clip{30, 120, 20, 40};
    };
    // Drawn in this order, so later items lie over earlier ones. The first covers the whole
    // output, and the translucent picture overlaps the red fill.
    std::vector<Item> items{
        {Item::Kind::Fill, {0, 0, 90, 160}, Color::hex(0x3B1D8F)},
        {Item::Kind::Fill, {10, 10, 30, 30}, red},
        {Item::Kind::Picture, {20, 20, 40, 40}},
        {Item::Kind::Radial, {50, 90, 30, 30}, Color::white(), 0.3f},
        {Item::Kind::ClippedFill, {0, 130, 90, 30}, Color::hex(0x00FF00)},
    };
    // Both backends are given the same calls from the same list, so a difference in pixels can
    // come only from the way they redraw.
    auto draw = [&](render::SdlBackend& backend) {
        backend.beginFrame();
        render::Painter& painter = backend.painter();
        for (const Item& item : items) {
            switch (item.kind) {
            case Item::Kind::Fill:
                painter.fillRect(item.rect, item.color);
                break;
            case Item::Kind::Picture:
                painter.drawPicture(*translucent, item.rect, {0, 0, 1, 1}, item.color);
                break;
            case Item::Kind::Radial:
                painter.drawSprite(*star, item.rect, item.color,
                                   {render::FillMethod::Radial360, 0, item.amount, true});
                break;
            case Item::Kind::ClippedFill:
                painter.pushClip(item.clip);
                painter.fillRect(item.rect, item.color);
                painter.popClip();
                break;
            }
        }
        return backend.readPixels();
    };
    using Box = std::array<int, 4>;
    // Compares the pixels first, for each change, and then returns the rectangles the partial
    // painter redrew, so that a test can check both.
    auto frame = [&](const char* change) {
        SCOPED_TRACE(change);
        EXPECT_EQ(draw(*partialBackend), draw(*wholeBackend));
        std::vector<Box> damage;
        for (const SDL_Rect& rect : partial.lastDamage())
            damage.push_back({rect.x, rect.y, rect.w, rect.h});
        return damage;
    };
    auto area = [](const std::vector<Box>& damage) {
        int sum = 0;
        for (const Box& box : damage)
            sum += box[2] * box[3];
        return sum;
    };

    EXPECT_EQ(frame("the first frame"), (std::vector<Box>{{0, 0, 90, 160}}));
    // With nothing changed no rectangle is redrawn, and the pixels of the last frame still have to
    // be there.
    EXPECT_EQ(frame("nothing"), std::vector<Box>{});
    items[1].rect.x = 14;
    // From x 10 to 40 before and 14 to 44 now: the union starts at 10 and is 34 wide.
    EXPECT_EQ(frame("a fill moved"), (std::vector<Box>{{10, 10, 34, 30}})) << "its old and new places";
    items[1].color = Color::hex(0x0000FF);
    // The picture over it did not change, but it has to be drawn again inside the rectangle,
    // because the fill shows through it.
    EXPECT_EQ(frame("a fill under a picture recoloured"), (std::vector<Box>{{14, 10, 30, 30}}));
    items[3].amount = 0.8f;
    // The item is 30x30; one pixel more on each side is allowed for its edges.
    EXPECT_LE(area(frame("a radial fill grew")), 32 * 32);
    items[4].color = red;
    // The fill covers rows 130 to 159 across the whole width, the clip columns 30 to 49: what they
    // share is 20 by 30.
    EXPECT_EQ(frame("a clipped fill recoloured"), (std::vector<Box>{{30, 130, 20, 30}})) << "only its clip";
    items[4].clip.x = 60;
    // The rectangles are not checked here, but the pixels are: the old place has to be cleared and
    // the new one filled, although the fill's own values stayed the same.
    frame("a clip moved over an unchanged fill");
    items[1].rect.x = 10;
    items[4].color = Color::white();
    // Two separate rectangles: one around both would redraw much that did not change.
    EXPECT_EQ(frame("two changes far apart"), (std::vector<Box>{{10, 10, 34, 30}, {60, 130, 20, 30}}));
    items.erase(items.begin() + 2);
    // Removing an item moves the later ones up in the list. They must be recognised as unchanged,
    // so the damage is the place of the picture alone.
    EXPECT_EQ(frame("a picture gone"), (std::vector<Box>{{20, 20, 40, 40}}));
    items.insert(items.begin() + 1, Item{Item::Kind::Picture, {60, 5, 20, 20}});
    // The same the other way round: the items after the new one move back by one place and do not
    // count as changed.
    EXPECT_EQ(frame("a picture added under the others"), (std::vector<Box>{{60, 5, 20, 20}}));
    partial.redrawWhole();
    // Nothing in the list changed here; the request alone makes the whole output the damage.
    EXPECT_EQ(frame("a whole redraw asked for"), (std::vector<Box>{{0, 0, 90, 160}}));
}

TEST(RasterFile, KeepsThePixelsAndTheirOpacityAndRefusesFilesThatAreNotWhole) {
    testsupport::ScratchFolder folder;
    // The source is in RGBA byte order, so writing it has to convert the pixels.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(picture, nullptr);
    // The alpha of 40 has to come back with the colours unchanged by it, which is checked below at
    // (0, 0).
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 10, 20, 30, 40));
    SDL_Rect corner{2, 1, 1, 1};
    SDL_FillRect(picture, &corner, SDL_MapRGBA(picture->format, 200, 100, 50, 255));
    const std::filesystem::path file = folder / "picture.raster";
    // The last argument says whether the picture is opaque, and opaque() gives it back after
    // reading.
    ASSERT_TRUE(render::RasterFile::write(file, picture, false));
    SDL_FreeSurface(picture);

    std::optional<render::RasterFile> raster = render::RasterFile::map(file);
    ASSERT_TRUE(raster.has_value());
    EXPECT_EQ(raster->width(), 3);
    EXPECT_EQ(raster->height(), 2);
    EXPECT_FALSE(raster->opaque());
    SDL_Surface* pixels = raster->surface();
    ASSERT_NE(pixels, nullptr);
    auto at = [&](int x, int y) {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        // Steps by the pitch, because a row of a surface may be longer than its pixels.
        const auto* row =
            static_cast<const Uint8*>(pixels->pixels) + static_cast<std::ptrdiff_t>(y) * pixels->pitch;
        // Reads the channels through the surface's own format, so the helper does not depend on
        // their order in memory.
        SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], pixels->format, &r, &g, &b, &a);
        return std::vector<int>{r, g, b, a};
    };
    EXPECT_EQ(at(0, 0), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(at(2, 1), (std::vector<int>{200, 100, 50, 255})) << "rows from the top, converted to ARGB";
    // surface() hands its result to the caller, who has to free it.
    SDL_FreeSurface(pixels);

    const std::vector<std::uint8_t> whole = readBytes(file);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> wrongMagic = whole;
    wrongMagic[0] = 'X';
    std::vector<std::uint8_t> tooWide = whole;
    // Bytes 4 and 5 belong to the width, so the header now claims far more than 3 pixels.
    tooWide[4] = 0xff;
    tooWide[5] = 0xff;
    // A file has to be exactly as long as its header says: a pixel less and a single byte more are
    // both refused. This catches a raster whose writing was cut short.
    const std::vector<Case> cases{
        {"empty", {}},
        {"header only", {whole.begin(), whole.begin() + 16}},
        {"a pixel short", {whole.begin(), whole.end() - 4}},
        {"a byte long",
         [&] {
             std::vector<std::uint8_t> longer = whole;
             longer.push_back(0);
             return longer;
         }()},
        {"another magic", wrongMagic},
        {"wider than a raster may be", tooWide},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::filesystem::path bad = folder / "bad.raster";
        std::ofstream(bad, std::ios::binary)
            .write(reinterpret_cast<const char*>(test.bytes.data()),
                   static_cast<std::streamsize>(test.bytes.size()));
        EXPECT_FALSE(render::RasterFile::map(bad).has_value());
    }
    EXPECT_FALSE(render::RasterFile::map(folder / "missing.raster").has_value());
    EXPECT_FALSE(render::RasterFile::map(folder.path()).has_value()) << "a folder";
}

TEST(RasterFile, CopiesItsPixelsIntoATextureABandOfRowsAtATime) {
    // Taller than several bands of rows, every row of its own colour: a band copied to the wrong
    // rows, or from the wrong part of the file, shows.
    testsupport::ScratchFolder folder;
    constexpr int width = 300;
    // Under 256, so the row number fits into the red channel and gives each row a colour of its
    // own.
    constexpr int height = 190;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(picture, nullptr);
    for (int y = 0; y < height; ++y) {
        SDL_Rect row{0, y, width, 1};
        SDL_FillRect(picture, &row, SDL_MapRGBA(picture->format, static_cast<Uint8>(y), 7, 9, 255));
    }
    const std::filesystem::path file = folder / "rows.raster";
    ASSERT_TRUE(render::RasterFile::write(file, picture, true));
    SDL_FreeSurface(picture);

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // The software renderer draws into `target`, so the result can be read from that surface's
    // memory without asking the renderer.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    const std::optional<render::RasterFile> raster = render::RasterFile::map(file);
    ASSERT_TRUE(raster.has_value());
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    ASSERT_TRUE(raster->copyTo(texture));
    // Without rectangles the whole texture goes onto the whole target, which has the same size, so
    // nothing is scaled.
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    int wrongRows = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(target->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * target->pitch);
        Uint8 r = 0, g = 0, b = 0, a = 0;
        // The last pixel of the row: one copied with a wrong length would most likely show at its
        // end.
        SDL_GetRGBA(row[width - 1], target->format, &r, &g, &b, &a);
        // Adds one for a row that is not its own colour, so a failure tells how many rows are
        // wrong and not just the first.
        wrongRows += r == y && g == 7 && b == 9 ? 0 : 1;
    }
    EXPECT_EQ(wrongRows, 0);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    // Freed last, because the renderer draws into it until it is destroyed.
    SDL_FreeSurface(target);
}

TEST(SdlPainter, APopThatComesToRestAtARasterOfTheCacheReadsItAndHoldsOneTexture) {
    // ball_b is 160x160; 80 pixels is the half-octave step below it, as a popup's size at rest is
    // half its authored size. Its cached raster is painted red, so that what is read from it shows.
    testsupport::ScratchFolder folder;
    render::SpriteLibrary::setSearchPaths(render::SpriteLibrary::defaultSearchPaths());
    render::SpriteRef ball = render::SpriteLibrary::get("ball_b");
    ASSERT_NE(ball, nullptr);
    Engine engine;
    auto backend = render::SdlBackend::createOffscreen(engine, 90, 160);
    auto& writer = dynamic_cast<render::SdlPainter&>(backend->painter());
    // With `true`, painters write the rasters they make into the folder; with `false`, further
    // down, they read what is there.
    render::SdlPainter::setRasterCache(folder.path(), true);
    writer.beginFrame();
    writer.drawSprite(*ball, {0, 0, 80, 80}, Color::white(), {});
    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 80, 80, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
    // Replaces the file under its own name and with the same 80x80 size, so the painter takes it
    // for the raster it would have made.
    ASSERT_TRUE(render::RasterFile::write(written[0], red, true));
    SDL_FreeSurface(red);
    render::SdlPainter::setRasterCache(folder.path(), false);

    // A new engine and backend, whose painter holds no texture from the writing above.
    Engine reader;
    auto readingBackend = render::SdlBackend::createOffscreen(reader, 90, 160);
    auto& painter = dynamic_cast<render::SdlPainter&>(readingBackend->painter());
    // The red and green of the sprite's middle, and the textures held, after a frame at `size`.
    auto frame = [&](float size) {
        readingBackend->beginFrame();
        painter.clear(Color::black());
        painter.drawSprite(*ball, {0, 0, size, size}, Color::white(), {});
        const std::vector<std::uint8_t> pixels = readingBackend->readPixels();
        // The sprite lies at the origin, so half its size is its middle on both axes. At 80 that
        // is pixel (40, 40), which starts at byte (40 * 90 + 40) * 4 = 14560.
        const auto middle = static_cast<std::size_t>(size / 2);
        const std::size_t at = (middle * 90 + middle) * 4;
        return std::tuple{static_cast<int>(pixels[at]), static_cast<int>(pixels[at + 1]),
                          painter.cachedTextureCount()};
    };
    frame(60); // a first frame is at rest: rasterised at 60 pixels
    // Overshooting its size at rest by a tenth and settling, it draws the cached raster all along,
    // and at rest keeps the texture it read.
    for (float size : {88.0f, 84.0f, 80.0f, 80.0f, 80.0f, 80.0f}) {
        SCOPED_TRACE(size);
        // Red without green means that the file was used. The count of two holds on the way as
        // well as at rest: the raster at 60 pixels and the red one, with no texture for 88 or 84.
        EXPECT_EQ(frame(size), (std::tuple{255, 0, std::size_t{2}})) << "red, with the raster at 60 pixels";
    }
    // 3600 and 6400 pixels at four bytes each, 40000 bytes: no further texture, and none of
    // another size.
    EXPECT_EQ(painter.cachedTextureBytes(), std::size_t{(60 * 60 + 80 * 80) * 4});
    render::SdlPainter::setRasterCache(std::filesystem::path(GENERATED_ASSET_DIR) / "rasters", false);
}

TEST(SdlPainter, ATextScaledFromFrameToFrameKeepsOnlyTheSizeItComesToRestAt) {
    render::SdlPainter::setRasterCache({}, false);
    Engine engine;
    auto backend = render::SdlBackend::createOffscreen(engine, 90, 160);
    auto& painter = dynamic_cast<render::SdlPainter&>(backend->painter());
    render::TextStyle style;
    style.color = Color::white();
    // The box grows with the text, as it does when a whole panel is scaled.
    auto frame = [&](float size) {
        backend->beginFrame();
        style.pixelSize = size;
        painter.drawText("GAME OVER", {0, 0, 4 * size, 2 * size}, style);
    };
    // A panel's title popping in: rendered at every size it passes, then resting at one.
    for (float size : {10.0f, 14.0f, 18.0f, 22.0f, 20.0f, 20.0f, 20.0f, 20.0f})
        frame(size);
    EXPECT_EQ(painter.cachedTextureCount(), 1u) << "the sizes it passed go once passed";
    // Once its panel is gone, the size it came to rest at goes too, while a text that never moved
    // is kept as any texture is.
    backend->beginFrame();
    // Drawn for a single frame and then not for four more, while the title is not drawn again at
    // all. The one texture left has to be this one.
    painter.drawText("SCORE", {0, 0, 80, 40}, style);
    for (int i = 0; i < 4; ++i)
        backend->beginFrame();
    EXPECT_EQ(painter.cachedTextureCount(), 1u) << "SCORE";
    render::SdlPainter::setRasterCache(std::filesystem::path(GENERATED_ASSET_DIR) / "rasters", false);
}

TEST(SdlPainter, ReadsRastersMadeAheadOfTimeWhileTheyAreNewerThanWhatTheyWereMadeFrom) {
    testsupport::ScratchFolder folder;
    render::SpriteLibrary::setSearchPaths({dataFolder});
    render::SpriteRef square = render::SpriteLibrary::get("white_square");
    ASSERT_NE(square, nullptr);
    struct Case {
        const char* name;
        std::function<void(render::Painter&)> draw;
    };
    // Both drawings cover the whole output of 36x64 with one element, so each makes a single
    // raster.
    const std::vector<Case> cases{
        {"svg",
         [&](render::Painter& painter) {
             painter.drawSprite(*square, {0, 0, 36, 64}, Color::white(), {});
         }},
        {"text",
         [](render::Painter& painter) {
             render::TextStyle style;
             style.pixelSize = 16;
             style.color = Color::white();
             painter.drawText("Hi", {0, 0, 36, 64}, style);
         }},
    };
    // The middle pixel of what a fresh painter draws: every painter starts with an empty cache.
    auto middleOfAFreshDrawing = [](const Case& test) {
        Engine engine;
        auto backend = render::SdlBackend::createOffscreen(engine, 36, 64); // 9:16, no letterbox
        backend->painter().clear(Color::black());
        test.draw(backend->painter());
        std::vector<std::uint8_t> pixels = backend->readPixels();
        // Row 32 of 64 and column 18 of 36.
        const std::size_t middle = (32 * 36 + 18) * 4;
        return Rgba{pixels[middle], pixels[middle + 1], pixels[middle + 2], pixels[middle + 3]};
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A folder for each case, so the single file found in it belongs to this drawing.
        const std::filesystem::path rasters = folder / test.name;
        render::SdlPainter::setRasterCache(rasters, true);
        // Drawn without a raster to read; the last step of the case compares with this colour.
        const Rgba drawn = middleOfAFreshDrawing(test);
        std::vector<std::filesystem::path> written;
        for (const auto& entry : std::filesystem::directory_iterator(rasters))
            written.push_back(entry.path());
        ASSERT_EQ(written.size(), 1u) << "the raster is written for the build's cache";

        // Painted over in red: a painter that reads the cache draws red where it drew the raster.
        const std::optional<render::RasterFile> kept = render::RasterFile::map(written[0]);
        ASSERT_TRUE(kept.has_value());
        SDL_Surface* red =
            SDL_CreateRGBSurfaceWithFormat(0, kept->width(), kept->height(), 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
        ASSERT_TRUE(render::RasterFile::write(written[0], red, true));
        SDL_FreeSurface(red);
        render::SdlPainter::setRasterCache(rasters, false);
        const Rgba read = middleOfAFreshDrawing(test);
        EXPECT_EQ(read.r, 255);
        EXPECT_EQ(read.g + read.b, 0);

        // Older than its source, the raster is not used.
        std::filesystem::last_write_time(written[0], std::filesystem::file_time_type::clock::now() -
                                                         std::chrono::hours(24 * 365 * 60));
        // The file was set back 60 years, which makes it older than its source. The painter has to
        // make the picture again, and so the red is gone.
        const Rgba redrawn = middleOfAFreshDrawing(test);
        EXPECT_EQ(redrawn.r, drawn.r);
        EXPECT_EQ(redrawn.g, drawn.g);
        EXPECT_EQ(redrawn.b, drawn.b);
    }
    render::SdlPainter::setRasterCache(std::filesystem::path(GENERATED_ASSET_DIR) / "rasters", false);
    render::SpriteLibrary::setSearchPaths(render::SpriteLibrary::defaultSearchPaths());
}

TEST(SdlPainter, KeepsOnlyTheInkOfATextAndDrawsItWhereTheWholeTextWouldBe) {
    testsupport::ScratchFolder folder;
    render::SdlPainter::setRasterCache(folder.path(), true); // to read the whole rendered text back
    Engine engine;
    auto backend = render::SdlBackend::createOffscreen(engine, 90, 160);
    auto& painter = dynamic_cast<render::SdlPainter&>(backend->painter());
    render::TextStyle style;
    style.pixelSize = 30;
    style.bold = true;
    style.wrap = true;
    style.horizontal = render::HorizontalAlign::Center;
    style.vertical = render::VerticalAlign::Top;
    style.color = Color::white();
    // A digit centred in a box far wider than it, as a score in a panel: the text is rendered as
    // wide as the box (to centre it) and as tall as a line of the font.
    const render::PixelRect box{7, 11, 80, 60};
    backend->beginFrame();
    painter.clear(Color::black());
    painter.drawText("7", box, style);
    const std::vector<std::uint8_t> drawn = backend->readPixels();

    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    const std::optional<render::RasterFile> whole = render::RasterFile::map(written[0]);
    ASSERT_TRUE(whole.has_value());
    // The file holds the whole rendered text, as wide as the box, while the painter's texture
    // holds just the part with ink.
    EXPECT_EQ(whole->width(), 80);
    const auto wholeBytes = static_cast<std::size_t>(whole->width() * whole->height()) * 4;
    EXPECT_LT(painter.cachedTextureBytes() * 3, wholeBytes) << "the texture holds the digit, not its line";

    // Every pixel is white over black by the whole text's alpha, the whole text filling the box's width.
    SDL_Surface* pixels = whole->surface();
    ASSERT_NE(pixels, nullptr);
    int worst = 0;
    int lit = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 90; ++x) {
            int expected = 0;
            // The text is aligned to the top and fills the width, so its raster starts at the
            // corner of the box, (7, 11). Outside it the frame has to be black.
            if (x >= 7 && y >= 11 && x < 7 + whole->width() && y < 11 + whole->height()) {
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) +
                                                                  (y - 11) * pixels->pitch);
                // In ARGB the alpha is the top byte. White drawn over black gives each channel the
                // value of that alpha.
                expected = static_cast<int>(row[x - 7] >> 24);
            }
            // The red channel is enough, since the text is white.
            const int red = drawn[(static_cast<std::size_t>(y) * 90 + static_cast<std::size_t>(x)) * 4];
            worst = std::max(worst, std::abs(red - expected));
            lit += red > 128 ? 1 : 0;
        }
    SDL_FreeSurface(pixels);
    // An empty frame would agree with an empty raster, so a number of bright pixels is asked for
    // as well.
    EXPECT_GT(lit, 30);
    EXPECT_LE(worst, 1) << "blending rounds by at most one step";
    render::SdlPainter::setRasterCache(std::filesystem::path(GENERATED_ASSET_DIR) / "rasters", false);
}

// --- pictures and screenshots ---

TEST(DecodePicture, AcceptsPngAndJpegAndRefusesTheRest) {
    std::vector<std::uint8_t> jpeg = readBytes(dataFolder / "red_8x6.jpg");
    render::PictureRef decoded = render::decodePicture(jpeg);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, 8);
    EXPECT_EQ(decoded->height, 6);
    // JPEG does not keep colours exactly, so the red is checked with limits and not by equality.
    EXPECT_GT(decoded->rgba[0], 240);
    EXPECT_LT(decoded->rgba[1], 20);

    // A PNG header claiming 5000x5000 pixels is refused before anything is decoded.
    std::vector<std::uint8_t> huge{0x89, 'P', 'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,
                                   0,    13,  'I',  'H',  'D',  'R',  0,    0,    0x13, 0x88,
                                   0,    0,   0x13, 0x88, 8,    6,    0,    0,    0};
    Log::takeNewLines();
    EXPECT_EQ(render::decodePicture(huge), nullptr);
    EXPECT_TRUE(Log::contains(Log::Level::Warning, "5000x5000"));

    const std::vector<std::uint8_t> garbage{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
    // It begins like the picture accepted above, so a right signature alone is not enough to get
    // through.
    std::vector<std::uint8_t> truncated(jpeg.begin(),
                                        jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
    EXPECT_EQ(render::decodePicture(garbage), nullptr);
    // No bytes at all have to give no picture, without reading past the end.
    EXPECT_EQ(render::decodePicture({}), nullptr);
    EXPECT_EQ(render::decodePicture(truncated), nullptr);
}

TEST(ImageHeader, ReadsJpegFrameHeadersPastOtherSegments) {
    // SOI, an APP0 segment, a DQT with a fill byte before it, then SOF2 (progressive) 640x480.
    const std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0, 4,  0, 0,    0xFF, 0xFF, 0xDB, 0,
                                         3,    0,    0xFF, 0xC2, 0, 11, 8, 0x01, 0xE0, 0x02, 0x80, 3};
    auto header = render::ImageHeader::read(jpeg);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->format, render::ImageHeader::Format::Jpeg);
    // A JPEG frame header gives the height before the width; a reader that took them the other way
    // round would report 480x640.
    EXPECT_EQ(header->width, 640);
    EXPECT_EQ(header->height, 480);
    // The scan starts before any frame header: no size to be had.
    EXPECT_FALSE(render::ImageHeader::read(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xDA, 0, 2, 0, 0}));
}

TEST_F(RenderTest, SavePngWritesTheGameAreaAsThePlayerSeesIt) {
    panel(engine.sceneRoot(), "Panel", {0, 0}, {200, 200}, red);
    draw();
    testsupport::ScratchFolder folder;
    ASSERT_TRUE(backend->savePng(folder / "shot.png"));
    render::PictureRef saved = render::decodePicture(readBytes(folder / "shot.png"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->width, 540);
    EXPECT_EQ(saved->height, 960);
    // The pixel at (270, 480), the middle of the panel.
    std::size_t centre = (480 * 540 + 270) * 4;
    // PNG is lossless, so the exact value can be expected here.
    EXPECT_EQ(saved->rgba[centre], 255);
    EXPECT_EQ(saved->rgba[centre + 1], 0);

    // A landscape output is the game's in all of its width: the game lays itself out for it.
    Engine wide;
    auto landscape = render::SdlBackend::createOffscreen(wide, 1920, 1080);
    ASSERT_NE(landscape, nullptr);
    EXPECT_EQ(landscape->gameArea(), (render::ScreenArea{0, 0, 1920, 1080}));
    EXPECT_EQ(wide.screenSize(), (Vec2{1920, 1080}));
    landscape->beginFrame();
    ASSERT_TRUE(landscape->savePng(folder / "wide.png"));
    // The header is enough to learn the width; the picture does not have to be decoded.
    EXPECT_EQ(render::ImageHeader::read(readBytes(folder / "wide.png"))->width, 1920);
}

// --- window input ---

namespace {

// Keeps the engine's focus and pause callbacks in the order they come, so a test can check their
// number and sequence and not just the last state.
class FocusProbe : public Component {
public:
    std::vector<bool> calls;
    std::vector<bool> pauses;
    void onApplicationFocus(bool hasFocus) override { calls.push_back(hasFocus); }
    void onApplicationPause(bool paused) override { pauses.push_back(paused); }
};

} // namespace

TEST(SdlBackendInput, WindowEventsBecomeEngineInput) {
    Engine engine;
    auto backend = render::SdlBackend::createWindow(engine);
    if (!backend)
        GTEST_SKIP() << "no video driver";
    // The window has the same 540x960 game area as the offscreen tests, so the pixel positions
    // follow the same rule: row 480 - 300 / 2 = 330.
    ASSERT_EQ(backend->gameArea(), (render::ScreenArea{0, 0, 540, 960}));
    // A button above the centre: canvas (0, 300) is pixel row 330.
    Object& object = engine.sceneRoot().createChild("Button");
    object.setAnchoredPosition({0, 300});
    object.rect().sizeDelta = {200, 100};
    object.addComponent<Image>();
    int clicks = 0;
    object.addComponent<Button>().addClickHandler([&] { ++clicks; });
    FocusProbe& probe = object.addComponent<FocusProbe>();
    // Events are taken in before the engine frame, so that what was pushed has its effect within
    // the same step.
    auto step = [&] {
        backend->pollEvents(engine);
        engine.runFrame(frame);
    };
    step(); // whatever the window itself announced (the dummy driver hides and shows it)
    // Starts the records empty, as the events of the new window would otherwise be counted with
    // the test's own.
    probe.calls.clear();
    probe.pauses.clear();

    using testsupport::Press;
    testsupport::pushMouseButton(Press::Down, 270, 330);
    testsupport::pushMouseButton(Press::Up, 270, 330);
    step();
    EXPECT_EQ(clicks, 1);
    // Row 630 is as far below the centre as the button is above it, so a click here would show
    // that y was not turned round.
    testsupport::pushMouseButton(Press::Down, 270, 630); // mirrored in y: below the centre
    testsupport::pushMouseButton(Press::Up, 270, 630);
    step();
    EXPECT_EQ(clicks, 1);

    // A touch arrives twice, as a finger and as a synthesised mouse click: it clicks once.
    testsupport::pushFinger(Press::Down, 0.5f, 330.0f / 960, 7);
    testsupport::pushMouseButton(Press::Down, 270, 330, testsupport::MouseSource::SynthesisedFromTouch);
    testsupport::pushFinger(Press::Up, 0.5f, 330.0f / 960, 7);
    testsupport::pushMouseButton(Press::Up, 270, 330, testsupport::MouseSource::SynthesisedFromTouch);
    step();
    EXPECT_EQ(clicks, 2);

    testsupport::pushBackKey();
    testsupport::pushFocus(false);
    testsupport::pushFocus(true);
    step();
    EXPECT_TRUE(engine.backKeyPressed());
    // Both changes came in one step, and both are reported, in order: losing and regaining the
    // focus do not cancel out.
    EXPECT_EQ(probe.calls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(probe.pauses.empty()) << "focus alone is no trip to the background";

    // Minimised (and hidden), then restored: one trip to the background; a phone's own events
    // make another.
    using testsupport::WindowChange;
    testsupport::pushWindowChange(WindowChange::Minimised);
    testsupport::pushWindowChange(WindowChange::Hidden);
    step();
    EXPECT_TRUE(engine.inBackground());
    testsupport::pushWindowChange(WindowChange::Shown);
    testsupport::pushWindowChange(WindowChange::Restored);
    step();
    testsupport::pushAppLifecycle(testsupport::AppLifecycle::WillEnterBackground);
    step();
    testsupport::pushAppLifecycle(testsupport::AppLifecycle::DidEnterForeground);
    step();
    // Minimised and hidden together make one pause, and shown and restored together one return;
    // the phone's own pair of events adds the second trip.
    EXPECT_EQ(probe.pauses, (std::vector<bool>{true, false, true, false}));
    testsupport::pushQuit();
    step();
    EXPECT_TRUE(engine.quitRequested());

    // The backend's rumble handler goes with it.
    engine::Haptics::pulse();
    // Pulsed once with the backend alive and once after it is gone. A handler left behind would be
    // called on a destroyed object the second time.
    backend.reset();
    engine::Haptics::pulse();
}

TEST(SdlBackendInput, ALandscapeWindowTakesTapsAcrossItsWholeWidth) {
    Engine engine;
    auto backend = render::SdlBackend::createWindow(engine, 1920, 1080);
    if (!backend)
        GTEST_SKIP() << "no video driver";
    ASSERT_EQ(backend->gameArea(), (render::ScreenArea{0, 0, 1920, 1080}));
    // A button at the window's left edge, where a portrait game would have had a bar.
    Object& object = engine.sceneRoot().createChild("Button");
    // Both anchors lie on the left edge at half height. With its centre 100 to the right and a
    // width of 200, the button touches the edge.
    object.rect().anchorMin = {0, 0.5f};
    object.rect().anchorMax = {0, 0.5f};
    object.setAnchoredPosition({100, 0});
    object.rect().sizeDelta = {200, 100};
    object.addComponent<Image>();
    int clicks = 0;
    object.addComponent<Button>().addClickHandler([&] { ++clicks; });
    auto tapAt = [&](int x, int y) {
        testsupport::pushMouseButton(testsupport::Press::Down, x, y);
        testsupport::pushMouseButton(testsupport::Press::Up, x, y);
        backend->pollEvents(engine);
        engine.runFrame(frame);
    };
    // The tap's position is asked of the engine, so the test does not depend on how the canvas is
    // scaled for a landscape window.
    const Vec2 centre = engine.canvasToScreen(object.worldRect().center());
    tapAt(static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_EQ(clicks, 1);
    tapAt(960, 540); // the middle, away from the button
    EXPECT_EQ(clicks, 1);

    backend->beginFrame();
    // The pixels cover the full 1920x1080, four bytes each, with no part left out at the sides.
    EXPECT_EQ(backend->readPixels().size(), std::size_t{1920} * 1080 * 4);
}

// --- inspection ---

TEST(GraphicInspect, ReportsColourSpriteFillAndText) {
    Engine engine;
    Object& object = engine.sceneRoot().createChild("Meter");
    Image& image = object.addComponent<Image>();
    image.color = {1, 0.5f, 0, 0.25f};
    // Amounts are held between 0 and 1: 1.5 becomes 1 here, and the -1 below shows as 0 in the
    // inspection.
    image.setFillAmount(1.5f);
    EXPECT_EQ(image.fillAmount(), 1);
    image.setFillAmount(-1);
    nlohmann::json state = image.inspect();
    // Halves and quarters are exact in binary, so the floats can be compared without a tolerance.
    EXPECT_EQ(state["color"], nlohmann::json({1, 0.5, 0, 0.25}));
    EXPECT_EQ(state["blocksTaps"], true);
    EXPECT_EQ(state["fillAmount"], 0);
    EXPECT_TRUE(state["sprite"].is_null());

    Text& text = object.createChild("Label").addComponent<Text>();
    text.setText("B 12");
    EXPECT_EQ(text.inspect()["text"], "B 12");
    // A text lets taps through by default, while an image takes them.
    EXPECT_EQ(text.inspect()["blocksTaps"], false);
}
