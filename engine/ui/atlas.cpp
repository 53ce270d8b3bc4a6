// Atlas packing (stb_rect_pack) with edge extrusion against filtering seams, and PNG output.
#include "engine/ui/atlas.h"

#include <algorithm>

#include "engine/core/log.h"

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace eng {
namespace {

// Packs queued images into one RGBA texture and records where each one landed. Add only queues an
// image; Build packs the whole queue, copies the pixels and refills the sprite table that Find and
// names read, so a new image shows up there after the next successful Build. The queue is kept, so
// a later Build repacks old and new images together. Each image is packed with kPad pixels on
// every side, of which Blit fills the innermost.
constexpr int kPad = 2;

// Copies the image and repeats its outermost pixels into the padding around it.
void Blit(Texture& tex, const Image& img, int x0, int y0) {
    for (int y = -1; y <= img.height; ++y)
        for (int x = -1; x <= img.width; ++x) {
            int tx = x0 + x, ty = y0 + y;
            if (tx < 0 || ty < 0 || tx >= tex.width || ty >= tex.height) continue;
            const uint8_t* src = img.At(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
            std::copy(src, src + 4, &tex.pixels[(static_cast<size_t>(ty) * static_cast<size_t>(tex.width) + static_cast<size_t>(tx)) * 4]);
        }
}

bool TryPack(std::vector<stbrp_rect>& rects, int w, int h) {
    // One node per pixel of width lets stb_rect_pack work with exact widths; with fewer it may
    // round them or run out of nodes.
    std::vector<stbrp_node> nodes(static_cast<size_t>(w));
    stbrp_context ctx;
    stbrp_init_target(&ctx, w, h, nodes.data(), static_cast<int>(nodes.size()));
    return stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) == 1;
}

}  // namespace

void Atlas::Add(const std::string& name, Image img, Vec4 border) {
    // Blit clamps to width - 1 and height - 1, which needs at least one pixel each way. A rejected
    // image leaves an earlier one of that name queued.
    if (img.width <= 0 || img.height <= 0) {
        Log::Error("Atlas: empty image for sprite {}", name);
        return;
    }
    pending_[name] = Pending{std::move(img), border};
}

bool Atlas::Build(int maxSize) {
    std::vector<const std::string*> names;
    std::vector<stbrp_rect> rects;
    for (auto& [name, p] : pending_) {
        stbrp_rect r{};
        r.id = static_cast<int>(names.size());
        r.w = p.img.width + kPad * 2;
        r.h = p.img.height + kPad * 2;
        rects.push_back(r);
        names.push_back(&name);
    }
    int w = 256, h = 256;
    // Doubles the shorter side, width first: 256 x 256, 512 x 256, 512 x 512. Giving up returns
    // before texture_ or sprites_ change, so the previous atlas survives.
    while (!TryPack(rects, w, h)) {
        if (w >= maxSize && h >= maxSize) {
            Log::Error("Atlas: {} sprites do not fit {} x {}", rects.size(), maxSize, maxSize);
            return false;
        }
        if (h < w) h *= 2; else w *= 2;
    }
    texture_.name = "UIAtlas";
    texture_.width = w;
    texture_.height = h;
    texture_.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    ++texture_.version;
    // Pointers obtained from Find dangle from here on and must be looked up again after a Build.
    sprites_.clear();
    for (const stbrp_rect& r : rects) {
        const std::string& name = *names[static_cast<size_t>(r.id)];
        const Pending& p = pending_.at(name);
        AtlasSprite s;
        s.name = name;
        s.x = r.x + kPad;
        s.y = r.y + kPad;
        s.width = p.img.width;
        s.height = p.img.height;
        s.border = p.border;
        // An image 128 wide packed at r.x = 0 in a texture 256 wide has x = 2, so u runs from
        // 2/256 to 130/256 and leaves the padding out.
        s.uv0 = {static_cast<float>(s.x) / static_cast<float>(w), static_cast<float>(s.y) / static_cast<float>(h)};
        s.uv1 = {static_cast<float>(s.x + s.width) / static_cast<float>(w), static_cast<float>(s.y + s.height) / static_cast<float>(h)};
        Blit(texture_, p.img, s.x, s.y);
        sprites_[name] = s;
    }
    return true;
}

const AtlasSprite* Atlas::Find(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

std::vector<std::string> Atlas::names() const {
    std::vector<std::string> out;
    for (auto& [n, s] : sprites_) out.push_back(n);
    return out;
}

bool Atlas::WritePng(const std::string& path) const {
    if (texture_.pixels.empty()) return false;
    return stbi_write_png(path.c_str(), texture_.width, texture_.height, 4, texture_.pixels.data(), texture_.width * 4) != 0;
}

}  // namespace eng
