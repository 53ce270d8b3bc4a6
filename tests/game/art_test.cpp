// The drawn sprite atlas and the synthesised sounds cover every name the game asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "src/audio/sound_bank.h"
#include "src/ui/sprite_art.h"

namespace {

// Every sprite name the game's windows and tables refer to.
const std::vector<std::string> kGameSprites = {
    // HUD boost and start-item icons
    "xiTieShi", "daoJu_cheng er", "daoJu_ErDuanTiao", "daoJu_ChaoJiZhuangBei", "daoJu_fuHuo", "daoJu_500",
    "daoJu_1000",
    // the five collectable things
    "daoju_shouji", "daoju_WenJianJia", "daoju_PenQiPing", "daoju_SD", "daoju_DiTu",
    // chests, piece flag, level up, coins and gems, board buttons
    "baoXiang_Yin", "baoXiang_Jin", "baoXiang_Hei", "baoXiang_PinTu", "shengJi", "jinBi1", "baoShi",
    "huaBanXuanZhongNiu", "lvSeAnNiu",
    // pieces of characters, super power, drone and boards
    "suiPian_Nv", "suiPian_Nan", "suiPian_FeiJi", "suiPian_WuRenJi", "pingHenBan_1", "huaBan_2", "pingHenBan_3",
    "huaBan_4", "pingHengBan_5", "huaBan_6", "pingHenBan_7", "huaBan_8", "pingHengBan_9", "huaBan_10",
    // chest start items and the shop table's pictures
    "daoJu_x2", "daoJu_FuHuo-1", "daoJu_xiTieShi",
    // settings
    "sheZhi_YinYue", "sheZhi_YinYueJinZhi", "sheZhi_LaBa", "sheZhi_LaBaJinZhi",
};

// Sprites drawn twice under two names on purpose.
const std::set<std::pair<std::string, std::string>> kAliases = {{"daoJu_xiTieShi", "xiTieShi"}};

std::vector<uint8_t> Pixels(const eng::Atlas& a, const eng::AtlasSprite& s) {
    const eng::Texture& t = a.texture();
    std::vector<uint8_t> out;
    for (int y = 0; y < s.height; ++y) {
        const uint8_t* row = &t.pixels[(static_cast<size_t>(s.y + y) * static_cast<size_t>(t.width) + static_cast<size_t>(s.x)) * 4];
        out.insert(out.end(), row, row + static_cast<size_t>(s.width) * 4);
    }
    return out;
}

}  // namespace

TEST(SpriteAtlas, DrawsEveryGameSpriteAsARealPicture) {
    auto atlas = BuildSpriteAtlas();
    ASSERT_TRUE(atlas);
    std::map<std::string, std::vector<uint8_t>> drawn;
    for (const std::string& name : kGameSprites) {
        const eng::AtlasSprite* s = atlas->Find(name);
        ASSERT_NE(s, nullptr) << name;
        std::vector<uint8_t> px = Pixels(*atlas, *s);
        size_t clear = 0, solid = 0;
        std::set<uint32_t> colours;
        for (size_t i = 0; i < px.size(); i += 4) {
            clear += px[i + 3] == 0;
            solid += px[i + 3] == 255;
            if (px[i + 3] > 200) colours.insert((px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4));
        }
        size_t n = px.size() / 4;
        // A shape with its own silhouette and several colours, not a filled square.
        bool button = name == "lvSeAnNiu" || name == "huaBanXuanZhongNiu";
        if (!button) {
            EXPECT_GT(clear, n / 10) << name;
        }
        EXPECT_GT(solid, n / 5) << name;
        EXPECT_GE(colours.size(), 8u) << name;
        drawn[name] = std::move(px);
    }
    for (auto a = drawn.begin(); a != drawn.end(); ++a)
        for (auto b = std::next(a); b != drawn.end(); ++b)
            if (!kAliases.count({a->first, b->first}) && !kAliases.count({b->first, a->first})) {
                EXPECT_NE(a->second, b->second) << a->first << " looks exactly like " << b->first;
            }
    EXPECT_GT(atlas->Find("lvSeAnNiu")->border.x, 0.0f);  // buttons stretch as nine slices
}

TEST(SpriteAtlas, TheExampleLayoutUsesOnlyDrawnSprites) {
    eng::Engine e;
    eng::InputSystem input(e);
    eng::UISystem ui(e);
    ui.SetAtlas(BuildSpriteAtlas());
    eng::LogCapture cap;
    eng::GameObject* view = eng::ui::LoadLayout("ui/Demo.json");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0u);
    auto sprites = view->GetComponentsInChildren<eng::UISprite>(true);
    EXPECT_GT(sprites.size(), 10u);
    for (eng::UISprite* s : sprites) EXPECT_NE(s->sprite(), nullptr) << s->spriteName;
    e.Step();
    EXPECT_GT(ui.canvas().quads().size(), sprites.size());
}

TEST(SpriteAtlas, DumpsToPng) {
    std::string path = ::testing::TempDir() + "atlas_dump.png";
    ASSERT_TRUE(DumpAtlasPng(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(sig[1], 'P');
    EXPECT_FALSE(DumpAtlasPng("/nonexistent-folder/atlas.png"));
}

TEST(SoundBank, RegistersEveryClipTheGameLoads) {
    RegisterSoundClips();
    // Loaded by name in the run and menu scenes, then the clips a scene assigns itself.
    const std::vector<std::string> loaded = {"JumpDown", "JumpUp", "MoveRound", "BlastTarget", "Blast", "Shoot",
                                             "GetBoost", "Elevator", "OpenBox", "GetBoxItem", "ManCollider",
                                             "WomanCollider", "buy", "LevelUp", "ButtonClick", "GetCoin", "Star0",
                                             "Star1", "Star2"};
    for (const std::string& name : loaded) {
        auto clip = eng::AudioClip::Load("AudioClip/" + name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->frequency(), 44100);
        EXPECT_GT(clip->length(), 0.03f) << name;
        EXPECT_LT(clip->length(), 2.0f) << name;  // effects are short
        float peak = 0.0f;
        for (float v : clip->data()) {
            ASSERT_TRUE(std::isfinite(v)) << name;
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 0.3f) << name;
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_LT(std::abs(clip->data().back()), 0.02f) << name << " ends with a click";
    }
    EXPECT_EQ(SynthesizeClip("NoSuchSound"), nullptr);
    EXPECT_NE(SynthesizeClip("Star0")->data(), SynthesizeClip("Star2")->data());
}

// Clips still being made are waited for when the first one is asked for, and only then.
TEST(SoundBank, ClipsGivenLaterAreRegisteredWhenTheFirstIsAsked) {
    if (eng::AssetRegistry<eng::AudioClip>::Get().Find("AudioClip/GetCoin"))
        GTEST_SKIP() << "an earlier test in this process registered the clips already";
    int asked = 0;
    RegisterSoundClipsWhenAsked([&asked] {
        ++asked;
        return SynthesizeAllClips();
    });
    EXPECT_EQ(asked, 0);
    auto coin = eng::AudioClip::Load("AudioClip/GetCoin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->data(), SynthesizeClip("GetCoin")->data());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(eng::AudioClip::Load("AudioClip/Star1"));
    EXPECT_FALSE(eng::AssetRegistry<eng::AudioClip>::Get().Find("AudioClip/NoSuchSound"));
    EXPECT_EQ(asked, 1);
}

TEST(SoundBank, MusicIsASeamlessLoop) {
    RegisterSoundClips();
    auto music = eng::AudioClip::Load("AudioClip/Music");
    ASSERT_TRUE(music);
    // Long enough to be a tune rather than a loop over ten minutes of running, short enough to make quickly.
    EXPECT_GE(music->length(), 24.0f);
    EXPECT_LE(music->length(), 60.0f);
    const auto& d = music->data();
    // The loop point joins smoothly: the jump across it is no bigger than steps inside it.
    float seam = std::abs(d.front() - d.back()), biggest = 0.0f;
    for (size_t i = 1; i < d.size(); ++i) biggest = std::max(biggest, std::abs(d[i] - d[i - 1]));
    EXPECT_LE(seam, biggest);
    // Something sounds in every half second (bass, chords and beat play throughout).
    for (size_t start = 0; start + 22050 <= d.size(); start += 22050) {
        float peak = 0.0f;
        for (size_t i = start; i < start + 22050; ++i) peak = std::max(peak, std::abs(d[i]));
        EXPECT_GT(peak, 0.1f) << "silent at " << static_cast<float>(start) / 44100.0f << " s";
    }
}
