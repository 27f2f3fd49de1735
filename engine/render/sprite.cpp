/*
 * Keeps one process-wide index of sprites by name, filled from the .px and .json files under the
 * sprites folder. Lookups go through ScannedIndex, which first waits for a worker started by
 * ReadAhead and then scans if nothing has yet. The index has no lock of its own: that wait is what
 * keeps the worker and the callers apart. The set of live sheets does have a mutex, since sheets
 * register and unregister themselves on whichever thread makes or drops them.
 */
#include "engine/render/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/read_ahead.h"
#include "engine/core/startup_trace.h"
#include "engine/render/pixel_art.h"

namespace fl {

namespace fs = std::filesystem;

namespace {
// Atomic because sheets may be made on the worker. Ids are not reused, so a texture keyed by an
// old id cannot be mistaken for that of a newer sheet.
std::atomic<uint64_t> nextSheetId{1};

// Every sheet alive, for ForEachLive (sheets may be made off the main thread).
struct LiveSheets {
    std::mutex lock;
    std::set<const SpriteSheet*> sheets;
};
LiveSheets& Live() {
    static LiveSheets* live = new LiveSheets;  // never freed: sheets outlive static destruction order
    return *live;
}

// The images are weak references: a sheet lives as long as some sprite or caller holds it, and the
// index alone does not keep its pixels in memory.
struct Index {
    bool scanned = false;
    std::map<std::string, SpritePtr> byName;
    std::map<std::string, std::string> fileOf;  // name → file it came from (duplicate reports)
    std::map<std::string, std::weak_ptr<SpriteSheet>> images;
    std::vector<std::string> errors;
};

Index& TheIndex() {
    static Index index;
    return index;
}

// The first definition of a name wins and later ones are reported and dropped. As Scan visits the
// files in sorted order, the winner is the same on every run. Sprites::Add does the opposite and
// replaces.
void AddFrom(Index& idx, const std::vector<SpritePtr>& sprites, const std::string& file) {
    for (auto& s : sprites) {
        auto it = idx.fileOf.find(s->name);
        if (it != idx.fileOf.end()) {
            std::string msg = file + ": sprite \"" + s->name + "\" already defined in " + it->second;
            idx.errors.push_back(msg);
            Log::Warning(msg);
            continue;
        }
        idx.byName[s->name] = s;
        idx.fileOf[s->name] = file;
    }
}

void Scan(Index& idx) {
    // Set before any reading, so a missing folder or a broken file is not tried again on every
    // lookup. Sprites::Reset clears it.
    idx.scanned = true;
    fs::path root = Assets::Path("sprites");
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    std::vector<fs::path> files;
    for (auto& entry : fs::recursive_directory_iterator(root, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // stable order whatever the file system says
    for (auto& p : files) {
        std::string ext = p.extension().string();
        if (ext != ".px" && ext != ".json") continue;
        try {
            // Both loaders return a file's complete list or throw, so a file with an error adds
            // none of its sprites, and the loop goes on with the next file.
            if (ext == ".px") AddFrom(idx, PixelArt::LoadFile(p.string()), p.string());
            else AddFrom(idx, Sprites::LoadAtlas(p.string()), p.string());
        } catch (const LoadError& e) {
            idx.errors.push_back(e.what());
            Log::Error(std::string("SPRITES ") + e.what());
        }
    }
}

// The sprites folder read on a worker (Sprites::ReadAhead) while the window opens. Everything
// that touches the index waits for it first, so the index has one writer at a time; a failure
// the scan did not catch is thrown to the first caller that waits, as a scan of its own would.
ReadAhead& Worker() {
    static ReadAhead worker;
    return worker;
}

void WaitForReadAhead() { Worker().Wait(); }

// The index, with the content folder read on first use.
Index& ScannedIndex() {
    // The wait must come before the look at scanned: the worker writes that flag, and reading it
    // earlier could start a second scan beside the first.
    WaitForReadAhead();
    Index& idx = TheIndex();
    if (!idx.scanned) Scan(idx);
    return idx;
}
}  // namespace

SpriteSheet::SpriteSheet(std::string source_, SDL_Surface* surface_)
    : source(std::move(source_)), surface(surface_), id(nextSheetId++) {
    std::lock_guard<std::mutex> hold(Live().lock);
    Live().sheets.insert(this);
}

SpriteSheet::~SpriteSheet() {
    {
        // Leaves the live set before the surface is freed. ForEachLive holds the same lock, so it
        // cannot hand out a sheet whose pixels are gone.
        std::lock_guard<std::mutex> hold(Live().lock);
        Live().sheets.erase(this);
    }
    if (surface) SDL_FreeSurface(surface);
}

// The lock is held while fn runs and is not recursive, so fn must not create a sheet or release
// the last reference to one.
void SpriteSheet::ForEachLive(const std::function<void(const SpriteSheet&)>& fn) {
    std::lock_guard<std::mutex> hold(Live().lock);
    for (const SpriteSheet* s : Live().sheets) fn(*s);
}

int SpriteSheet::Width() const { return surface ? surface->w : 0; }
int SpriteSheet::Height() const { return surface ? surface->h : 0; }

// A 16x32 pixel sprite at 16 pixels per unit with pivot (0.5, 0) has size (1, 2) and min (-0.5,
// 0), which gives a box centred at (0, 1) with half size (0.5, 1).
Box Sprite::LocalBounds() const {
    Vec2 size = Size();
    Vec2 min{-pivot.x * size.x, -pivot.y * size.y};
    return Box{min + size * 0.5f, size * 0.5f};
}

// Outside the rect the answer is transparent black, so a read never picks up a neighbouring sprite
// of the sheet. Rows are stepped by pitch, as they may be padded, and pixels by the 4 bytes of the
// RGBA layout.
Color Sprite::PixelAt(int x, int y) const {
    if (!sheet || !sheet->Surface() || x < 0 || y < 0 || x >= rect.w || y >= rect.h) return {0, 0, 0, 0};
    SDL_Surface* s = sheet->Surface();
    const auto* row = reinterpret_cast<const uint8_t*>(s->pixels) + (rect.y + y) * s->pitch;
    const uint8_t* p = row + (rect.x + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

SpritePtr Sprites::Find(const std::string& name) {
    Index& idx = ScannedIndex();
    auto it = idx.byName.find(name);
    return it == idx.byName.end() ? nullptr : it->second;
}

std::vector<std::string> Sprites::Names() {
    Index& idx = ScannedIndex();
    std::vector<std::string> out;
    for (auto& [n, s] : idx.byName) out.push_back(n);
    return out;
}

const std::vector<std::string>& Sprites::LoadErrors() { return ScannedIndex().errors; }

// The folder is scanned first, so the added sprite replaces one from a file instead of making the
// later scan report a duplicate. The sprite must not be null.
void Sprites::Add(SpritePtr sprite) {
    Index& idx = ScannedIndex();
    idx.byName[sprite->name] = sprite;
    idx.fileOf[sprite->name] = "(run time)";
}

void Sprites::Reset() {
    WaitForReadAhead();
    // Sprites already handed out stay valid through their shared pointers. The image cache goes
    // too, so a new scan makes new sheets with new ids.
    TheIndex() = Index{};
}

void Sprites::ReadAhead() {
    WaitForReadAhead();
    if (TheIndex().scanned) return;
    Worker().Start([] {
        Scan(TheIndex());
        StartupTrace::Mark("sprites: read (worker)");
    });
}

// Logs a failure of the worker instead of passing it on, unlike the other functions that wait.
void Sprites::FinishReadAhead() {
    try {
        WaitForReadAhead();
    } catch (const std::exception& e) {
        Log::Error(std::string("SPRITES reading the sprites failed: ") + e.what());
    }
}

// Does not start a scan, so a single image or atlas can be loaded without the whole folder. The
// path is the cache key as written: two spellings of one file give two sheets.
std::shared_ptr<SpriteSheet> Sprites::LoadImage(const std::string& path) {
    WaitForReadAhead();
    Index& idx = TheIndex();
    // An entry that is new, expired or left by a failed load locks to null and is loaded again.
    if (auto s = idx.images[path].lock()) return s;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) throw LoadError(path + ": cannot read image: " + IMG_GetError());
    // One pixel layout everywhere: pixel reads and texture uploads assume RGBA bytes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) throw LoadError(path + ": cannot convert image: " + SDL_GetError());
    auto sheet = std::make_shared<SpriteSheet>(path, rgba);
    idx.images[path] = sheet;
    return sheet;
}

std::vector<SpritePtr> Sprites::LoadAtlas(const std::string& path) {
    Json j = Assets::ReadJsonFile(path);
    // Always throws, so the code after each check may rely on the field having the right type.
    auto fail = [&](const std::string& field, const std::string& problem) -> void {
        throw LoadError(path + ": " + field + ": " + problem);
    };
    if (!j.is_object()) fail("(root)", "expected an object");
    if (!j.contains("image") || !j["image"].is_string()) fail("image", "expected the image file name");
    float ppu = 16;
    if (j.contains("pixelsPerUnit")) {
        if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0)
            fail("pixelsPerUnit", "expected a positive number");
        ppu = j["pixelsPerUnit"].get<float>();
    }
    if (!j.contains("sprites") || !j["sprites"].is_array()) fail("sprites", "expected a list");
    auto sheet = LoadImage((fs::path(path).parent_path() / j["image"].get<std::string>()).string());

    std::vector<SpritePtr> out;
    for (size_t i = 0; i < j["sprites"].size(); ++i) {
        const Json& e = j["sprites"][i];
        std::string at = "sprites[" + std::to_string(i) + "]";
        if (!e.is_object()) fail(at, "expected an object");
        if (!e.contains("name") || !e["name"].is_string()) fail(at + ".name", "expected a name");
        auto s = std::make_shared<Sprite>();
        s->name = e["name"].get<std::string>();
        s->sheet = sheet;
        s->pixelsPerUnit = ppu;
        const Json* r = e.contains("rect") ? &e["rect"] : nullptr;
        if (!r || !r->is_array() || r->size() != 4) fail(at + ".rect", "expected [x, y, w, h]");
        for (auto& v : *r)
            if (!v.is_number_integer()) fail(at + ".rect", "expected whole pixel numbers");
        s->rect = {(*r)[0].get<int>(), (*r)[1].get<int>(), (*r)[2].get<int>(), (*r)[3].get<int>()};
        // In a sheet 256 pixels wide, x 240 with w 32 ends at 272 and is refused, while x 224 ends
        // exactly at 256 and passes.
        if (s->rect.w <= 0 || s->rect.h <= 0 || s->rect.x < 0 || s->rect.y < 0 ||
            s->rect.x + s->rect.w > sheet->Width() || s->rect.y + s->rect.h > sheet->Height())
            fail(at + ".rect", "outside the " + std::to_string(sheet->Width()) + "x" +
                                   std::to_string(sheet->Height()) + " image");
        if (e.contains("pivot")) {
            const Json& p = e["pivot"];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                fail(at + ".pivot", "expected [x, y]");
            s->pivot = {p[0].get<float>(), p[1].get<float>()};
        }
        if (e.contains("pixelsPerUnit")) s->pixelsPerUnit = e["pixelsPerUnit"].get<float>();
        out.push_back(s);
    }
    return out;
}

std::shared_ptr<const Sprite> AssetLoader<const Sprite>::Load(const std::string& name) {
    if (auto s = Sprites::Find(name)) return s;
    throw LoadError("no sprite named \"" + name + "\" in " + Assets::Path("sprites"));
}

}  // namespace fl
