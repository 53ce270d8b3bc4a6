// The run's look and its road pieces.
#include "src/run/run_look.h"

#include <algorithm>
#include <cmath>

#include "src/run/global_data.h"

namespace {
constexpr float kPieceLength = 50.0f;
constexpr float kRoadWidth = 12.0f;
const eng::Vec4 kAsphalt{0.32f, 0.34f, 0.38f, 1.0f};
const eng::Vec4 kPaint{0.95f, 0.95f, 0.90f, 1.0f};

eng::Mat4 At(const eng::Vec3& p) {
    eng::Mat4 m(1.0f);
    m[3] = eng::Vec4(p, 1.0f);
    return m;
}
}  // namespace

eng::SceneLook RunLook() {
    eng::SceneLook look;
    look.offsetOn = 1.0f;
    look.shadowLightness = 0.7f;
    // The bend drops the road about 65 units by 180 ahead; the fog has closed long before.
    look.settings.fogStartDistance = 60.0f;
    look.settings.fogEndDistance = 180.0f;
    return look;
}

std::shared_ptr<eng::Mesh> RoadPieceMesh(float length) {
    auto piece = std::make_shared<eng::Mesh>();
    piece->name = "RoadPiece";
    int steps = std::max(1, static_cast<int>(std::ceil(length / kRoadVertexSpacing)));
    float step = length / static_cast<float>(steps);
    auto slab = eng::Mesh::Box({kRoadWidth, 1.0f, step});
    auto line = eng::Mesh::Box({0.12f, 0.02f, step});
    const float lineX = GlobalDefine::PlayerGroundLaneOffset / 2.0f;
    for (int i = 0; i < steps; ++i) {
        float z = -length / 2.0f + step * (static_cast<float>(i) + 0.5f);
        piece->Append(*slab, At({0.0f, 0.0f, z}), kAsphalt);
        for (float x : {-lineX, lineX}) piece->Append(*line, At({x, 0.51f, z}), kPaint);
    }
    piece->RecalculateBounds();
    return piece;
}

void AddRoadLook(eng::GameObject* ground, float length) {
    int pieces = std::max(1, static_cast<int>(std::ceil(length / kPieceLength)));
    float pieceLength = length / static_cast<float>(pieces);
    auto mesh = RoadPieceMesh(pieceLength);  // one mesh for all: the pieces draw as one batch
    auto material = eng::Material::Make("Road", eng::Vec4(1.0f));
    for (int i = 0; i < pieces; ++i) {
        eng::GameObject* go = eng::GameObject::Create("RoadPiece", &ground->transform());
        go->transform().SetLocalPosition({0.0f, 0.0f, -length / 2.0f + pieceLength * (static_cast<float>(i) + 0.5f)});
        go->AddComponent<eng::MeshRenderer>(mesh, material);
    }
}
