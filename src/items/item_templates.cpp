// Track item templates from the catalog.
#include "src/items/item_templates.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/physics/physics.h"
#include "src/items/coin_groups.h"
#include "src/items/movers.h"
#include "src/items/obstacle_trigger.h"
#include "src/items/pickups.h"
#include "src/items/shoot_items.h"

namespace {
// Turns catalog entries into item templates: RegisterItemTemplates registers one builder per
// present kind, and the builder calls BuildItem to assemble a root object with its model, item
// component, volumes, mover and roof coins. The order matters, because AddMover searches the
// attached model for lamps and AddRoofCoins looks up the component that AddItemComponent added.
// AddVolumes takes just a root, a list of volumes and a kind, so it works without a catalog entry.
eng::GameObject* FindDeep(eng::Transform& t, std::string_view name) {
    for (eng::Transform* c : t.children()) {
        if (c->gameObject().name() == name) return &c->gameObject();
        if (eng::GameObject* g = FindDeep(*c, name)) return g;
    }
    return nullptr;
}

eng::BoxCollider* Box(eng::GameObject* go, const VolumeDef& v, bool trigger) {
    auto* box = go->AddComponent<eng::BoxCollider>();
    box->isTrigger = trigger;
    box->center = v.center;
    box->size = v.size;
    return box;
}

// Gives a volume its own child object, so its trigger component sits beside its own collider. An
// untilted volume leaves the child at the root's origin and keeps the offset in the collider's
// centre.
eng::GameObject* VolumeObject(eng::GameObject* root, const char* name, const VolumeDef& v, bool trigger) {
    eng::GameObject* go = eng::GameObject::Create(name, &root->transform());
    if (v.euler != eng::Vec3(0.0f)) {
        // A tilted box turns about its own centre.
        go->transform().SetLocalPosition(v.center);
        go->transform().SetLocalEulerAngles(v.euler);
        // The child already stands at the volume's centre, so the collider's centre must be zero;
        // with a centre of (0, 1, 4) kept, the box would be shifted by that offset a second time,
        // turned by the tilt.
        VolumeDef local = v;
        local.center = eng::Vec3(0.0f);
        Box(go, local, trigger);
    } else {
        Box(go, v, trigger);
    }
    return go;
}

GameItem* AddItemComponent(eng::GameObject* root, ItemName kind, const ItemDef& def) {
    switch (kind) {
        case ItemName::Boost: return root->AddComponent<BoostItem>();
        case ItemName::Coin: return root->AddComponent<Coin>();
        case ItemName::CoinLine: return root->AddComponent<CoinLine>();
        case ItemName::CoinCurve: return root->AddComponent<CoinCurve>();
        // Car3 gets the coin-carrying component just when the catalog gives roofCoins;
        // AddRoofCoins later relies on finding it.
        case ItemName::Car3:
            if (def.roofCoins) return root->AddComponent<CarWithCoin>();
            return root->AddComponent<Obstacle>();
        case ItemName::Dog1: return root->AddComponent<DogMove>();
        case ItemName::Target: return root->AddComponent<ShootItem>();
        case ItemName::Trick01:
        case ItemName::Trick02:
        case ItemName::Trick03:
        case ItemName::Trick04:
            // Tricks get the plain base component; the trick ID sits on the TrickTrigger of their
            // Trick volumes.
            return root->AddComponent<GameItem>();
        default: return root->AddComponent<Obstacle>();
    }
}

void AddMover(eng::GameObject* root, const ItemDef& def) {
    switch (def.mover) {
        case MoverKind::Car: {
            auto* car = root->AddComponent<CarMove>();
            if (def.lights) {
                // Searched by name at any depth, since the lamps sit below the model and not
                // directly below the item's root.
                car->carLight1 = FindDeep(root->transform(), "Light1");
                car->carLight2 = FindDeep(root->transform(), "Light2");
            }
            break;
        }
        case MoverKind::Missile: root->AddComponent<MissileMove>(); break;
        default: break;
    }
    if (!def.colors.empty()) root->AddComponent<CarColor>()->carColors = def.colors;
}

void AddRoofCoins(eng::GameObject* root, const ItemDef& def) {
    auto* cwc = root->GetComponent<CarWithCoin>();
    if (!cwc || !def.roofCoins) return;
    eng::GameObject* line = eng::GameObject::Create("RoofCoins", &root->transform());
    float len = def.roofCoins->z;
    // The z of roofCoins is the line's length, not a position: a length of 6 puts the line's
    // object at z = -3.
    line->transform().SetLocalPosition({def.roofCoins->x, def.roofCoins->y, -len * 0.5f});
    auto* cl = line->AddComponent<CoinLine>();
    cl->length = len;
    cl->itemName = ItemName::CoinLine;
    cwc->coinLine = cl;
}

eng::GameObject* BuildItem(ItemName kind, const ItemDef& def, eng::Transform* parent) {
    eng::GameObject* root = eng::GameObject::Create(std::string(ItemNameText(kind)), parent);
    eng::GameObject* model = nullptr;
    // If the path is empty or Load returns null, model stays null and the item is still built with
    // its component and volumes.
    if (!def.model.empty()) {
        if (const eng::Template* t = eng::Resources::Load(def.model)) model = eng::Instantiate(t, &root->transform());
    }
    // A coin's model spins, not the coin: its pickup box stays square to the track.
    if (kind == ItemName::Coin) (model ? model : root)->AddComponent<Rotation>()->rotateSpeed = 180.0f;
    GameItem* item = AddItemComponent(root, kind, def);
    item->itemName = kind;
    item->CanBeShoot = def.canBeShoot;
    item->ItemLength(def.length);
    // Obstacle has a length field of its own besides the value passed to ItemLength; the cast
    // gives null for a plain GameItem, such as a trick.
    if (auto* ob = dynamic_cast<Obstacle*>(item)) ob->length = def.length;
    AddVolumes(root, def.volumes, kind);
    AddMover(root, def);
    AddRoofCoins(root, def);
    return root;
}
}  // namespace

std::string ItemTemplatePath(ItemName kind) { return fmt::format("Item/{}", ItemNameText(kind)); }

void AddVolumes(eng::GameObject* root, const std::vector<VolumeDef>& volumes, ItemName kind) {
    for (const VolumeDef& v : volumes) {
        switch (v.kind) {
            case VolumeKind::Pickup: Box(root, v, true); break;
            case VolumeKind::Obstacle: {
                auto* t = VolumeObject(root, "Obstacle", v, true)->AddComponent<ObstacleTrigger>();
                t->type = v.type;
                t->fallBack = v.fallBack;
                t->kind = kind;
                break;
            }
            case VolumeKind::JumpOver: VolumeObject(root, "JumpOver", v, true)->AddComponent<JumpOverTrigger>(); break;
            case VolumeKind::Trick: VolumeObject(root, "Trick", v, true)->AddComponent<TrickTrigger>()->trickID = v.trickID; break;
            case VolumeKind::ReadyToJump: VolumeObject(root, "ReadyToJump", v, true)->AddComponent<TriggerReadyToJump>(); break;
            case VolumeKind::TallBuilding:
                VolumeObject(root, "TallBuilding", v, true)->AddComponent<TallBuildingModeTrigger>();
                break;
            case VolumeKind::Slope: VolumeObject(root, "Slope", v, true)->AddComponent<SlopeTrigger>()->enterSlope = v.enterSlope; break;
            case VolumeKind::SlopeFailed: {
                eng::GameObject* go = VolumeObject(root, "SlopeFailed", v, true);
                auto* f = go->AddComponent<SlopeFailed>();
                if (v.revivePos) {
                    // The mark hangs from the root and not from the volume's object, so revivePos
                    // is read in the item's space and a tilted volume does not turn it.
                    eng::GameObject* mark = eng::GameObject::Create("RevivePos", &root->transform());
                    mark->transform().SetLocalPosition(*v.revivePos);
                    f->shouldSetRevivePos = true;
                    f->revivePos = &mark->transform();
                }
                break;
            }
            // The one kind that is not a trigger: a box with no component added beyond its
            // collider.
            case VolumeKind::Ground: VolumeObject(root, "Ground", v, false); break;
        }
    }
}

void RegisterItemTemplates(const ItemCatalog& catalog) {
    for (int i = 0; i < kItemKinds; ++i) {
        const ItemDef& def = catalog.items[static_cast<size_t>(i)];
        if (!def.present) continue;
        ItemName kind = static_cast<ItemName>(i);
        // The lambda copies kind and def, so the builder does not depend on the catalog outliving
        // this call.
        eng::Resources::RegisterTemplate(ItemTemplatePath(kind), [kind, def](eng::Transform* parent) { return BuildItem(kind, def, parent); });
    }
}
